// Network settings of a device found on the LAN (274 after a login, 275 by broadcast) and the
// device clock (276). The login of 274 carries credentials: nothing of it is logged.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/bus/configure/LoginInfo.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"

#include <cstring>

using namespace configure;

namespace {

// The records the page put into the text fields, copied out of them.
template <typename Record>
Record FromText(const char (&text)[BUS_TEXT_SIZE])
{
    static_assert(sizeof(Record) <= BUS_TEXT_SIZE, "the record fits its text field");
    Record record;
    // The bytes are copied rather than the text cast to a record, since a char array promises no
    // alignment for the record's integers. Record must therefore be a plain type that a byte copy
    // can fill.
    std::memcpy(&record, text, sizeof record);
    return record;
}

}  // namespace

// Logs in with the data the page sent, writes the network block, answers and logs out. Only
// success is answered here; each failure just returns kConfigureFailed to the caller.
int CConfigureMdl::HandleChangeNet(const MODULE_MSG& msg)
{
    const LOGININFO login = FromText<LOGININFO>(msg.Text2);
    KD_NET_CONFIGURE net = FromText<KD_NET_CONFIGURE>(msg.Text1);
    CNetSdkInterface* adapter = m_env.sdk != nullptr ? m_env.sdk->GetNetSdk(login.ProtocolId) : nullptr;
    if (adapter == nullptr)
        return kConfigureFailed;
    const std::string address = FieldText(login.Address);
    const std::string user = FieldText(login.UserName);
    const std::string password = FieldText(login.PassWord);
    LOGIN_DEVICE_INFO info;
    std::memset(&info, 0, sizeof info);
    const int handle =
        adapter->Qelv_LoginDevice(address.c_str(), login.Port, user.c_str(), password.c_str(), &info,
                                  kQelvLoginByAddress);
    // Handle 0 means that the login failed, so there is no session to close on this path.
    if (handle == 0)
        return kConfigureFailed;
    const bool written = adapter->Qelv_SetDevConfig(handle, QELV_CFG_NET, kWholeDevice, &net, kNetWriteFlag, false);
    if (written)
        Answer(msg, 0);
    // The logout runs whether or not the write succeeded; an early return on a failed write would
    // leave the session open.
    adapter->Qelv_Logout(handle);
    return written ? 0 : kConfigureFailed;
}

// No login takes place on this way: of the login block only ProtocolId is used, to choose the
// adapter, and address, user name and password are ignored.
int CConfigureMdl::HandleChangeNetOverNet(const MODULE_MSG& msg)
{
    const LOGININFO login = FromText<LOGININFO>(msg.Text2);
    const KD_CONFIG_NET_COMMON net = FromText<KD_CONFIG_NET_COMMON>(msg.Text1);
    CNetSdkInterface* adapter = m_env.sdk != nullptr ? m_env.sdk->GetNetSdk(login.ProtocolId) : nullptr;
    if (adapter == nullptr)
        return kConfigureFailed;
    const int result = adapter->QELV_SetConfigOverNet(kBroadcastFirst, kBroadcastSecond, &net, sizeof net,
                                                      kBroadcastWaitMs);
    // Both 0 and 1 count as success; any other result, such as -1 or 2, is a failure and is not
    // answered here.
    if (result != 0 && result != 1)
        return kConfigureFailed;
    Answer(msg, 0);
    return 0;
}

// Nothing is reported back: an unusable device or a missing login handle ends the call silently,
// and the adapter's result is not looked at.
void CConfigureMdl::HandleSyncTime(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return;
    const int handle = device.ConfigLoginHandle();
    if (handle != 0)
        device.Adapter()->Qelv_SynDeviceTime(handle);
}
