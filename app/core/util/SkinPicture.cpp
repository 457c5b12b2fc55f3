/*
 * Checks on each call whether the picture exists, and remembers the warnings already given for the
 * life of the process.
 */
#include "app/core/util/SkinPicture.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtGlobal>

namespace skin {
namespace {

void ReportOnce(const QString& path, const QString& entry)
{
    static QMutex mutex;
    static QSet<QString> reported;
    // Path and entry together form the key, so one missing picture named by two entries is
    // reported twice.
    const QString line = QStringLiteral("%1 (%2)").arg(path, entry);
    // One lock covers the lookup and the insert, so two threads cannot both report the same line.
    QMutexLocker lock(&mutex);
    if (reported.contains(line))
        return;
    reported.insert(line);
    qWarning("missing picture %s", qUtf8Printable(line));
}

}  // namespace

QString PicturePath(const QString& folder, const QString& name, const QString& entry)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!name.isEmpty() && QFileInfo(path).isFile())
        return path;
    ReportOnce(path, entry);
    return QString();
}

}  // namespace skin
