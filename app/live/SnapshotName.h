#pragma once
// The file name of a live window's snapshot:
// <folder>/<device text>_<channel word>_<channel + 1>-<yyyyMMdd_hhmmss><.bmp or .jpg>.
#include <QDateTime>
#include <QString>

namespace live {

struct SNAPSHOT_SOURCE {
    QString folder;
    QString deviceName;
    QString address;  // the device text when the name is empty
    int channel = 0;
    QString channelWord;  // the translation of "Dev.Channel"
    QDateTime time;
    bool bmp = false;
};

// The bus carries the path in a 256-byte text block with its terminator.
inline constexpr int kMaxSnapshotPathBytes = 255;

// The path, with the device text made safe as one part of a file name; empty when the path
// would not fit the text block (it is refused, never cut).
QString SnapshotName(const SNAPSHOT_SOURCE& source);

}  // namespace live
