/*
 * Builds snapshot file names in two steps: the capture reason gives a bracketed prefix, then
 * device, channel, time and extension are appended.
 */
#include "app/bus/realplay/CaptureFileName.h"

#include "app/bus/realplay/RealPlayConstants.h"
#include "app/core/InitLanguage.h"
#include "app/media/RecordFileName.h"

namespace realplay {

QString CapturePrefix(int reason, const CInitLanguage* language)
{
    if (reason == kCaptureManual)
        return QString::fromLatin1(kManualCapturePrefix);
    // The sensor key is the default, so a reason not listed below is named as a sensor alarm.
    // Reasons 2 and 12 share the motion name.
    const char* key = kSensorKey;
    if (reason == 2 || reason == 12)
        key = kMotionKey;
    else if (reason == 16)
        key = kShelterKey;
    else if (reason == 15)
        key = kLostKey;
    const QString name = language != nullptr ? language->Translate(QString::fromLatin1(key)) : QString::fromLatin1(key);
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Channels count from 0 in the program and from 1 in the name, so channel 0 of device "Gate"
// appears as "[Gate_1]".
QString CaptureFileName(const QString& prefix, const QString& deviceText, int channel, const QDateTime& time,
                        bool bmp)
{
    // Joined, not formatted: a device name may hold '%'.
    return prefix + QLatin1Char('[') + media::SafeNamePart(deviceText) + QLatin1Char('_') +
           QString::number(channel + 1) + QLatin1Char(']') + time.toString(QString::fromLatin1(kCaptureStampFormat)) +
           (bmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
}

}  // namespace realplay
