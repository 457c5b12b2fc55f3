/*
 * Checks the texts and choices of the device form and writes them into a device record.
 * CheckDeviceForm has to come first, because ApplyDeviceForm stores what it is given and refuses
 * nothing.
 */
#include "app/devices/DeviceFormRules.h"

#include "app/core/records/DeviceRecords.h"
#include "app/core/util/FixedText.h"
#include "app/devices/DevicesConstants.h"

#include <QByteArray>

#include <cstring>

namespace devices {
namespace {

// The size is deduced from the array, so the bound passed on is that of the field itself.
template <size_t N>
void StoreText(char (&field)[N], const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    CopyFixedText(field, N, utf8.constData(), static_cast<size_t>(utf8.size()));
}

bool IsAddressKind(int kind)
{
    return kind == kAddressIp || kind == kAddressHost;
}

}  // namespace

QString SimplifyField(const QString& text)
{
    return text.simplified();
}

// The whole text must be a number: "8000" gives 8000, while "80a" and an empty text give 0.
int PortFromText(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok, 10);
    return ok ? port : 0;
}

const char* CheckDeviceForm(const DEVICE_FORM& form, int storedKind)
{
    const int kind = form.loginKind.value_or(storedKind);
    if (IsAddressKind(kind)) {
        // The length is counted in UTF-8 bytes, not characters, and a text as long as the field is
        // refused because no room would be left for the closing zero.
        if (form.address.isEmpty() || form.address.toUtf8().size() >= kAdressSize)
            return "Tip.DomainName or Ip address error";
        if (form.port.isEmpty())
            return "Tip.Port cann't be null";
    } else if (form.mac.isEmpty()) {
        return "Tip.Serial Num cann't be null";
    }
    if (form.name.isEmpty())
        return "Tip.Name cann't be null";
    return nullptr;
}

void ApplyDeviceForm(const DEVICE_FORM& form, DEVICE_INFO& record)
{
    StoreText(record.DevName, form.name);
    StoreText(record.Adress, form.address);
    StoreText(record.MAC, form.mac);
    StoreText(record.UserName, form.userName);
    StoreText(record.PassWord, form.password);
    record.Port = PortFromText(form.port);
    if (form.deviceType)
        record.DevType = *form.deviceType;
    if (form.protocol)
        record.DevFac = *form.protocol;
    if (form.loginKind)
        record.bIp = *form.loginKind;
    if (form.groupId)
        record.OrgID = *form.groupId;
    // This must follow the store of bIp, since the new kind decides. The form's mac text then
    // holds the cloud id, so the MAC written above is wiped and the id replaces the address.
    if (IsCloudKind(record.bIp)) {
        std::memset(record.MAC, 0, sizeof record.MAC);
        StoreText(record.Adress, form.mac);
    }
}

}  // namespace devices
