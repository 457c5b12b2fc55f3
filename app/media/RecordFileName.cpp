/*
 * Builds a recording's file name from the protocol, cleaned device name, channel, time and record
 * type.
 */
#include "app/media/RecordFileName.h"

#include "app/media/MediaConstants.h"

namespace media {

QString SafeNamePart(const QString& name) {
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  QString safe = name;
  // Replaced one for one, so the length stays: "Gate/1:A" becomes "Gate_1_A".
  for (QChar& c : safe)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || kForbidden.contains(c)) c = QLatin1Char('_');
  // Compares the whole name: "a..b" passes unchanged, while ".." alone would mean the parent
  // folder.
  if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) return QStringLiteral("_");
  return safe;
}

// Protocol 3, device "Door" and channel 0 give "03_Door_1_", followed by the stamp and the
// extension.
QString RecordFileName(int protocolId, const QString& deviceName, int channel, const QDateTime& time,
                       int recordType) {
  const QString stamp = time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
  // Joined, not formatted: a device name may hold '%'.
  return QStringLiteral("%1_").arg(protocolId, 2, 10, QLatin1Char('0')) + SafeNamePart(deviceName) +
         QLatin1Char('_') + QString::number(channel + 1) + QLatin1Char('_') + stamp +
         (recordType == kRecordTypeAvi ? QStringLiteral(".avi") : QStringLiteral(".h264"));
}

}  // namespace media
