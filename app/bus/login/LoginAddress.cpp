/*
 * Prepares what the adapter dials from a device record. A dynamic-DNS answer is first written into
 * the record, whose address is then passed on as it is or resolved, while the login mode is looked
 * up by address kind.
 */
#include "app/bus/login/LoginAddress.h"

#include "app/bus/BusConstants.h"
#include "app/core/CoreConstants.h"
#include "app/core/ddns/DdnsAnswer.h"
#include "app/core/records/DeviceRecords.h"
#include "app/core/util/FixedText.h"

#include <cstring>

int LoginModeFor(int addressKind)
{
    constexpr int kinds = static_cast<int>(sizeof kLoginModeByAddressKind / sizeof kLoginModeByAddressKind[0]);
    // The bound follows the table, so a kind added there needs no change here.
    if (addressKind < 0 || addressKind >= kinds)
        return 0;
    return kLoginModeByAddressKind[addressKind];
}

void ApplyDdnsAnswer(const unsigned char* answer, DEVICE_INFO& device)
{
    // The service's text may lack its terminator: the answer reader stops at its field's end.
    const std::string address = DdnsAnswerAddress(answer);
    CopyFixedText(device.Adress, sizeof device.Adress, address.data(), address.size());
    device.Port = DdnsAnswerPort(answer);
}

std::string AdapterAddress(const DEVICE_INFO& device, const std::function<std::string(const std::string&)>& resolve)
{
    std::string address;
    // Without a resolver a host name yields an empty address; strnlen covers a field filled to its
    // last byte.
    if (device.bIp == core::kAddressHostName)
        address = resolve ? resolve(std::string(device.Adress, strnlen(device.Adress, sizeof device.Adress))) : "";
    else
        address.assign(device.Adress, strnlen(device.Adress, sizeof device.Adress));
    if (address.size() > static_cast<size_t>(kLoginAddressMaxChars))
        address.resize(kLoginAddressMaxChars);
    return address;
}
