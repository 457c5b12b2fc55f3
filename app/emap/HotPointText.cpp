/*
 * Builds hot point captions by reading numbers from the element and looking the device up in
 * CDataCenter. A device that is found is held only until its texts have been decoded into QStrings
 * and is then given back with Release. Stored channels count from 0 and are shown from 1.
 * DeviceHotPointText still gives a text for an unknown device, whereas TreeDeviceText reports it
 * to the caller and leaves the text alone.
 */
#include "app/emap/HotPointText.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapKey.h"

namespace emap {

QString DeviceDisplayName(int deviceId)
{
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(deviceId);
    if (device == nullptr)
        return QString::number(deviceId);
    // The length stops at the first zero or at the field's size, so a name that fills the field
    // without a terminator is not read past its end.
    QString name = QString::fromUtf8(device->DevName, static_cast<int>(qstrnlen(device->DevName, sizeof device->DevName)));
    if (name.isEmpty())
        name = QString::fromUtf8(device->Adress, static_cast<int>(qstrnlen(device->Adress, sizeof device->Adress)));
    device->Release();
    return name;
}

QString DeviceHotPointText(const TiXmlElement* element, int& kind)
{
    // A channel of "0" is shown as 1, which leaves 0 to mark an absent attribute.
    const int channel = element->Attribute("channel") != nullptr ? AttributeNumber(element, "channel") + 1 : 0;
    if (element->Attribute("channelType") != nullptr)
        kind = AttributeNumber(element, "channelType");
    const QString name = DeviceDisplayName(AttributeNumber(element, "id"));
    // Tests `kind` rather than the attribute, so an element without "channelType" is worded by
    // what the caller passed in.
    if (kind != kKindAlarmInput)
        return name + QLatin1Char(':') + QString::number(channel);
    // Joined, not formatted: a device name may itself hold "%1".
    const QString alarm = CInitLanguage::GetInstance()->Translate(QStringLiteral("Emap.Alarm Channel"));
    return name + QLatin1Char(':') + alarm + QString::number(channel);
}

bool TreeDeviceText(const TiXmlElement* element, QString& text)
{
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(AttributeNumber(element, "id"));
    if (device == nullptr)
        return false;
    const QString name = QString::fromUtf8(device->DevName, static_cast<int>(qstrnlen(device->DevName, sizeof device->DevName)));
    const QString address = QString::fromUtf8(device->Adress, static_cast<int>(qstrnlen(device->Adress, sizeof device->Adress)));
    device->Release();
    const int type = element->Attribute("channelType") != nullptr ? AttributeNumber(element, "channelType") : kKindVideo;
    const int channel = element->Attribute("channel") != nullptr ? AttributeNumber(element, "channel") + 1 : 0;
    if (type != kKindAlarmInput) {
        text = name + QLatin1Char(':') + QString::number(channel);
    } else {
        const QString alarm = CInitLanguage::GetInstance()->Translate(QStringLiteral("AlarmChannel"));
        text = (name.isEmpty() ? address : name) + QLatin1Char(':') + alarm + QString::number(channel);
    }
    return true;
}

QString MapLinkText(const TiXmlElement* element)
{
    // Without a name the caption ends at the colon.
    const char* name = element->Attribute("name");
    return CInitLanguage::GetInstance()->Translate(QStringLiteral("Map")) + QLatin1Char(':') +
           QString::fromUtf8(name != nullptr ? name : "");
}

}  // namespace emap
