/*
 * Builds names and texts from plain values and reads two storage settings, without touching the
 * disk. Snapshot, clip and download names are put together from their parts and then pass through
 * Joined, which adds the folder and enforces the length limit. An empty result means no usable
 * name, so callers must check for it before writing.
 */
#include "app/playback/PlaybackNames.h"

#include "app/media/RecordFileName.h"
#include "app/playback/PlaybackConstants.h"
#include "app/core/settings/SettingsRecord.h"

namespace playback {

int CaptureFormatSetting(const CSettingsRecord& config)
{
    return config.Read([](const CONFIG_INFO& c) { return c.storage.nCaptureFormat; });
}

int RecordTypeSetting(const CSettingsRecord& config)
{
    return config.Read([](const CONFIG_INFO& c) { return c.storage.nRecordType; });
}

namespace {

QString Stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

// The limit counts UTF-8 bytes, not characters, so a letter that takes three bytes counts three
// times. A path of 255 bytes passes and one of 256 gives an empty string; cutting it could lose
// the extension or make two names equal.
QString Joined(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    return path.toUtf8().size() > kMaxPathBytes ? QString() : path;
}

QString SnapshotName(const CAPTURE_SOURCE& s)
{
    // The format codes differ by kind: here 0 is JPEG and anything else BMP, while ClipName takes
    // only 1 as AVI.
    const QString ext = s.format != 0 ? QStringLiteral("bmp") : QStringLiteral("jpg");
    const QString time = Stamp(s.time);
    // No device name is involved, so formatting does no harm here. Cell 3 at 08:09:10 on 7 May
    // 2013 gives "WndNo_3CapTime_20130507_080910.jpg".
    if (s.localFile)
        return QStringLiteral("WndNo_%1CapTime_%2.%3").arg(s.cell).arg(time, ext);
    // Joined, not formatted: a device name may hold '%'.
    return media::SafeNamePart(s.deviceName) + QLatin1Char('_') + QString::number(s.channel + 1) + QLatin1Char('_') +
           QString::number(s.cell) + QStringLiteral("CapTime_") + time + QLatin1Char('.') + ext;
}

QString ClipName(const CAPTURE_SOURCE& s)
{
    const QString ext = s.format == 1 ? QStringLiteral("avi") : QStringLiteral("h264");
    const QString time = Stamp(s.time);
    // Only clips of record files get this lead: player index 2 puts "2_" in front of either form
    // below.
    const QString lead = s.byFile ? QString::number(s.playerIndex) + QLatin1Char('_') : QString();
    if (s.localFile)
        return lead + QStringLiteral("Local_WndNo_%1_StartTime_%2.%3").arg(s.cell).arg(time, ext);
    return lead + QStringLiteral("Net_") + media::SafeNamePart(s.deviceName) + QLatin1Char('_') +
           QString::number(s.channel + 1) + QLatin1Char('_') + QString::number(s.cell) + QStringLiteral("_StartTime_") +
           time + QLatin1Char('.') + ext;
}

}  // namespace

QString CaptureFileName(const CAPTURE_SOURCE& source)
{
    if (source.kind == kCaptureSnapshot)
        return Joined(source.folder, SnapshotName(source));
    if (source.kind == kCaptureClip)
        return Joined(source.folder, ClipName(source));
    return QString();
}

QString DownloadExtension(bool picture, int recordType, int protocolId)
{
    // The picture test comes first, so the record type and the protocol have no effect on a
    // picture.
    if (picture)
        return QStringLiteral(".jpg");
    if (recordType != 0 && protocolId != kRawOnlyProtocol)
        return QStringLiteral(".avi");
    return QStringLiteral(".h264");
}

QString DownloadFileName(const DOWNLOAD_NAME_SOURCE& s)
{
    // Only the protocol number goes through arg, padded to two digits; the device name is appended
    // afterwards, so a '%' in it stays as it is. Protocol 4, device "Gate", channel 1 at the time
    // above gives "04_Gate_2_20130507_080910.h264".
    const QString name = QStringLiteral("%1_").arg(s.protocolId, 2, 10, QLatin1Char('0')) +
                         media::SafeNamePart(s.deviceName) + QLatin1Char('_') + QString::number(s.channel + 1) +
                         QLatin1Char('_') + Stamp(s.begin) + DownloadExtension(s.picture, s.recordType, s.protocolId);
    return Joined(s.folder, name);
}

QString CameraText(const QString& deviceName, int channel)
{
    return deviceName + QLatin1Char(':') + QString::number(channel + 1);
}

QString DownloadTimeText(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    // The parts go in as plain numbers, which is what leaves out the leading zeros.
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

QString PercentText(int perMille)
{
    // Format 'g' drops trailing zeros: 453 gives "45.3%", 500 gives "50%" and 1000 gives "100%".
    return QString::number(perMille / 10.0, 'g', 6) + QLatin1Char('%');
}

QString ResultRowText(const QDateTime& begin, const QDateTime& end, int fileSize)
{
    return QStringLiteral("%1---%2(%3)")
        .arg(begin.toString(QStringLiteral("hh:mm:ss")), end.toString(QStringLiteral("hh:mm:ss")))
        .arg(fileSize);
}

QString RangeText(const QDateTime& begin, const QDateTime& end)
{
    const QString format = QStringLiteral("yyyy.MM.dd hh:mm:ss");
    return begin.toString(format) + QLatin1Char('-') + end.toString(format);
}

}  // namespace playback
