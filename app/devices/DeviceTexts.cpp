/*
 * Turns protocol numbers, device types and device changes into translated text. Fixed-size record
 * fields pass through FieldString before they are shown or translated, and CRowTexts keeps the
 * results of ModelText and TypeText so that a table fill does not look them up again for each row.
 */
#include "app/devices/DeviceTexts.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/devices/DevicesConstants.h"

namespace devices {
namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// Both the change and the kind must match. The kind is compared by content, not by pointer, and a
// pair outside the table gives an empty key.
const char* PrefixKey(DeviceChange change, const char* kind)
{
    struct Entry {
        DeviceChange change;
        const char* kind;
        const char* key;
    };
    static constexpr Entry kPrefixes[] = {
        {DeviceChange::Add, "Ip", "Tip.Add device,Ip:"},
        {DeviceChange::Add, "Serial", "Tip.Add device,Serial:"},
        {DeviceChange::Add, "CloudID", "Tip.Add device,CloudID:"},
        {DeviceChange::Edit, "Ip", "Tip.Edit device,Ip:"},
        {DeviceChange::Edit, "Serial", "Tip.Edit device,Serial:"},
        {DeviceChange::Edit, "CloudID", "Tip.Edit device,CloudID:"},
        {DeviceChange::Delete, "Ip", "Tip.Del device,Ip:"},
        {DeviceChange::Delete, "Serial", "Tip.Del device,Serial:"},
        {DeviceChange::Delete, "CloudID", "Tip.Del device,CloudID:"},
    };
    for (const Entry& entry : kPrefixes) {
        if (entry.change == change && qstrcmp(entry.kind, kind) == 0)
            return entry.key;
    }
    return "";
}

}  // namespace

QString FieldString(const char* field, int size)
{
    // Stops at the first zero byte or at the field's size, so a 32-byte field filled to the end
    // without a terminator still gives its 32 bytes.
    return QString::fromUtf8(field, static_cast<int>(qstrnlen(field, static_cast<uint>(size))));
}

QString ModelText(CDataCenter& center, int protocol)
{
    NET_SDK_INFO info;
    if (center.GetSdkInfo(protocol, &info) != 0)
        return Tr("Dev.RQ");
    return CInitLanguage::GetInstance()->Translate(FieldString(info.Info));
}

QString TypeText(int deviceType)
{
    static constexpr const char* kTypes[] = {"Dev.DVR", "Dev.IPC", "Dev.IPC6000", "Dev.VIZ", "Dev.HVR"};
    // Checked before the table is indexed, because types count from 1: type 2 reads entry 1,
    // "Dev.IPC".
    if (deviceType < 1 || deviceType > 5)
        return Tr(kTypes[0]);
    return Tr(kTypes[deviceType - 1]);
}

QString CRowTexts::Model(int protocol)
{
    // A cached text is not translated again, so an object kept across a language change would
    // still return the old language.
    auto found = m_models.find(protocol);
    if (found == m_models.end())
        found = m_models.insert(protocol, ModelText(m_center, protocol));
    return found.value();
}

QString CRowTexts::Type(int deviceType)
{
    auto found = m_types.find(deviceType);
    if (found == m_types.end())
        found = m_types.insert(deviceType, TypeText(deviceType));
    return found.value();
}

QString DeviceEventText(DeviceChange change, const DEVICE_INFO& device, const QString& cloudId)
{
    // The kind decides which field is logged: 2 takes the MAC field, 3 to 5 take the cloud id, and
    // others such as 1 or 6 fall through to the address.
    if (device.bIp == kAddressSerial)
        return Tr(PrefixKey(change, "Serial")) + FieldString(device.MAC);
    if (IsCloudKind(device.bIp))
        return Tr(PrefixKey(change, "CloudID")) + (cloudId.isEmpty() ? FieldString(device.Adress) : cloudId);
    // Host names are addresses too; kinds outside every list are logged by their address.
    return Tr(PrefixKey(change, "Ip")) + FieldString(device.Adress);
}

}  // namespace devices
