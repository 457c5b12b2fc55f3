/*
 * Joins the parts of a snapshot source into one full path, or gives an empty string when the path
 * is too long.
 */
#include "app/live/SnapshotName.h"

#include "app/media/RecordFileName.h"

namespace live {

QString SnapshotName(const SNAPSHOT_SOURCE& source)
{
    const QString device = source.deviceName.isEmpty() ? source.address : source.deviceName;
    // Joined, not formatted: a device name may hold '%'.
    const QString name = source.folder + QLatin1Char('/') + media::SafeNamePart(device) + QLatin1Char('_') +
                         media::SafeNamePart(source.channelWord) + QLatin1Char('_') +
                         QString::number(source.channel + 1) + QLatin1Char('-') +
                         source.time.toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                         (source.bmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    // The limit counts UTF-8 bytes, not characters: 85 characters of three bytes each already make
    // 255. Callers must check for the empty result before they use the path.
    if (name.toUtf8().size() > kMaxSnapshotPathBytes)
        return QString();
    return name;
}

}  // namespace live
