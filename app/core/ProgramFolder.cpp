/*
 * Finds the folder the running program lies in and, from it, the absolute paths of its resource
 * files. WithResourcePictures rewrites a style sheet by sending each relative picture name it
 * matches through ResourceFile's folder and skin::PicturePath.
 */
#include "app/core/ProgramFolder.h"

#include "app/core/util/SkinPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace core {

QString ProgramFolder()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    // The link names the executable itself, so the last path section is dropped: /opt/app/bin/prog
    // gives /opt/app/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString ResourceFile(const QString& relative, const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../Resources/") + relative);
}

QString WithResourcePictures(const QString& styleSheet, const QString& programFolder)
{
    static const QRegularExpression relative(QStringLiteral(R"(url\(\.\./Resources/([^)]*)\))"));
    const QString resources = ResourceFile(QString(), programFolder);
    QString sheet;
    // Offset just past the last match; the text between matches is copied unchanged.
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = relative.globalMatch(styleSheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        sheet += styleSheet.mid(done, match.capturedStart() - done);
        sheet += QStringLiteral("url(%1)").arg(skin::PicturePath(resources, match.captured(1), QStringLiteral("style sheet")));
        done = match.capturedEnd();
    }
    return sheet + styleSheet.mid(done);
}

}  // namespace core
