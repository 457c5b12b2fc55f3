#pragma once
// Names of local recordings: "<protocol as %02d>_<device>_<channel + 1>_<YYYYMMDD_hhmmss><ext>".
// The two-digit protocol first is what local playback reads to choose the player library.
#include <QDateTime>
#include <QString>

namespace media {

// A device name made safe as part of a file name: path separators, ':' '*' '?' '"' '<' '>'
// '|' and control characters become '_', and "", "." or ".." become "_".
QString SafeNamePart(const QString& name);

// ".avi" for record type 1, ".h264" for every other type.
QString RecordFileName(int protocolId, const QString& deviceName, int channel, const QDateTime& time,
                       int recordType);

}  // namespace media
