#pragma once
// The names and texts the playback window and its lists make: snapshot, clip and download file
// names, result and download row texts, progress texts. Pure functions, shared with the tests.
#include <QDateTime>
#include <QString>

class CSettingsRecord;

namespace playback {

// The picture format ("Storage/PicBMP") and the record type ("Storyage/RecordType") of the files
// the playback window writes. Both are read from the settings record itself: the storage copy
// handed out for paths does not carry them.
int CaptureFormatSetting(const CSettingsRecord& config);
int RecordTypeSetting(const CSettingsRecord& config);

// A snapshot (kind 1) or clip (kind 2) of a playback cell.
struct CAPTURE_SOURCE {
    int kind = 0;
    int cell = 0;
    bool localFile = false;   // the cell plays a local file (no device part in the name)
    QString deviceName;       // name, or address when the name is empty
    int channel = 0;          // 0-based
    QDateTime time;
    int format = 0;           // snapshot: 0 JPEG, other BMP; clip: 1 AVI, other H.264
    bool byFile = false;      // the cell plays record files (a player index leads the clip name)
    int playerIndex = 0;
    QString folder;
};

// The full path, the device name made safe; empty for another kind or a path over 255 bytes
// (refused, never cut).
QString CaptureFileName(const CAPTURE_SOURCE& source);

// A by-file download: "<protocol %02d>_<device>_<channel + 1>_<yyyyMMdd_hhmmss><ext>" in `folder`.
struct DOWNLOAD_NAME_SOURCE {
    QString folder;
    int protocolId = 0;
    QString deviceName;
    int channel = 0;
    QDateTime begin;
    bool picture = false;
    int recordType = 0;  // the global record-type setting
};
// ".jpg" for a picture; ".avi" for record type not 0 and protocol not 4; else ".h264".
QString DownloadExtension(bool picture, int recordType, int protocolId);
// Empty when the path would be over 255 bytes.
QString DownloadFileName(const DOWNLOAD_NAME_SOURCE& source);

// "Gate:2" from the device name and the 0-based channel.
QString CameraText(const QString& deviceName, int channel);
// "2013.5.7 8:9:10": local time, no leading zeros.
QString DownloadTimeText(const QDateTime& time);
// "45.3%" from 453 per mille.
QString PercentText(int perMille);
// "08:09:10---08:19:10(1024)": a result row's span and size.
QString ResultRowText(const QDateTime& begin, const QDateTime& end, int fileSize);
// "yyyy.MM.dd hh:mm:ss-yyyy.MM.dd hh:mm:ss": the searched range of a result list's caption.
QString RangeText(const QDateTime& begin, const QDateTime& end);

}  // namespace playback
