/*
 * Cuts texts at the first colon or the last slash and fills fixed buffers, keeping no state
 * between calls.
 */
#include "app/core/util/TextSplit.h"

#include <QDir>

#include <cstring>

int SplitHostPort(const QString& text, QString& first, QString& second)
{
    const int colon = int(text.indexOf(QLatin1Char(':')));
    // ":80" gives colon 0 and is refused, while "host:" passes with an empty second part.
    if (text.isEmpty() || colon <= 0)
        return -1;
    first = text.left(colon);
    second = text.mid(colon + 1);
    return 0;
}

QString GetDriveName(const QString& path)
{
    const int colon = int(path.indexOf(QLatin1Char(':')));
    if (colon < 0)
        return QString();
    return path.left(colon).toLower();
}

void SplitPath(const QString& path, QString& folder, QString& name)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    folder = slash < 0 ? QString() : path.left(slash + 1);
    // Without a slash lastIndexOf gives -1, so mid(0) makes the whole text the name.
    name = path.mid(slash + 1);
}

int CopyToAscii(const QString& text, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    const QByteArray ascii = text.toLatin1();
    const size_t length = size_t(ascii.size());
    // One byte stays free for the terminator: 10 characters into a buffer of 8 copy 7. Size 0 has
    // returned above, so size - 1 cannot wrap.
    const size_t copied = length > size - 1 ? size - 1 : length;
    std::memcpy(buffer, ascii.constData(), copied);
    buffer[copied] = '\0';
    return int(copied);
}

QString ToParentRelativePath(const QString& path, const QString& applicationFolder)
{
    const QString parent = QDir::cleanPath(QDir(applicationFolder).absoluteFilePath(QStringLiteral("..")));
    QString rest = path;
    rest.remove(parent, Qt::CaseSensitive);
    return QStringLiteral("..") + rest;
}
