#pragma once
// Names of snapshot files: "<prefix>[<device>_<channel + 1>]<yyyyMMdd_HHmmss>.jpg" (or .bmp).
#include <QDateTime>
#include <QString>

class CInitLanguage;

namespace realplay {

// "[RealCapture]" for a manual snapshot, else the translated alarm name of the reason in
// brackets (null language: the key itself).
QString CapturePrefix(int reason, const CInitLanguage* language);

// The file name; the device text is made safe as part of a file name.
QString CaptureFileName(const QString& prefix, const QString& deviceText, int channel, const QDateTime& time,
                        bool bmp);

}  // namespace realplay
