/*
 * Connects the configuration library's callbacks to the bus and makes its calls look synchronous.
 * A callback reaches GetConfig or SetConfig, which post a request for the current device and stay
 * in WaitForReply, running a local event loop. The reply handlers store the result in m_waits and
 * emit sig_exit to wake that loop. Command 0 of GetConfig skips the bus and is answered from the
 * device record.
 */
#include "app/devices/SubRemoteCfg.h"

#include "Ferrun.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"

#include <QEventLoop>

#include <cstring>

namespace devices {

void FillLoginBlock(const DEVICE_INFO& device, unsigned char (&block)[36])
{
    std::memset(block, 0, sizeof block);
    // The five 32-bit values fill bytes 0 to 19, so the order of this list is the layout of the
    // block.
    const int32_t ints[] = {device.TotalChannel, device.AlarmChannel, device.AlarmOutChannel, device.AudioChannel,
                            device.DigitChannel};
    std::memcpy(block, ints, sizeof ints);
    // Bytes 20-31 stay 0: the device-type slot is not filled.
    block[32] = device.CfgLoginFlag;
    block[33] = device.ExtFlag;
}

}  // namespace devices

CSubRemoteCfg::CSubRemoteCfg(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CSubRemoteCfg"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("CSubRemoteCfg"));
    setMinimumSize(300, 300);
    Configure_Language(CInitLanguage::GetInstance()->GetLanguageFileArg());
    Configure_Init(this);
    Configure_SetCallbackFunc(reinterpret_cast<void*>(&CSubRemoteCfg::GetConfigCallback),
                              reinterpret_cast<void*>(&CSubRemoteCfg::SetConfigCallback),
                              static_cast<unsigned long>(reinterpret_cast<quintptr>(this)));
}

CSubRemoteCfg::~CSubRemoteCfg()
{
    Configure_UnInit();
}

void CSubRemoteCfg::RefreshDevice(unsigned long deviceId)
{
    // The id is set before the refresh, because GetConfig and SetConfig read it for requests that
    // the refresh may raise.
    m_nDeviceId = deviceId;
    Configure_Refresh();
}

bool CSubRemoteCfg::MoveConfigureWindow(bool flag)
{
    show();
    QRect geometry = this->geometry();
    return Configure_MoveWindow(&geometry, flag);
}

int CSubRemoteCfg::GetConfigCallback(int command, int channel, void* input, void* output, unsigned long user, int extra)
{
    if (user == 0)
        return 0;
    return reinterpret_cast<CSubRemoteCfg*>(static_cast<quintptr>(user))->GetConfig(command, channel, input, output, extra);
}

int CSubRemoteCfg::SetConfigCallback(int command, int channel, void* data, unsigned long user, int extra)
{
    if (user == 0)
        return 0;
    return reinterpret_cast<CSubRemoteCfg*>(static_cast<quintptr>(user))->SetConfig(command, channel, data, extra);
}

int CSubRemoteCfg::GetConfig(int command, int channel, void* input, void* output, int extra)
{
    if (command == 0) {
        DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(static_cast<int>(m_nDeviceId));
        // A found device has to be released on every path, also when just the output buffer is
        // null.
        if (device == nullptr || output == nullptr) {
            if (device != nullptr)
                device->Release();
            return -1;
        }
        unsigned char block[36];
        devices::FillLoginBlock(*device, block);
        device->Release();
        std::memcpy(output, block, sizeof block);
        return 0;
    }
    const int devId = static_cast<int>(m_nDeviceId);
    return WaitForReply([=] {
        return CConfigureHandle::GetInstance()->GetRemoteConfig(devId, channel, command, input, output, extra);
    });
}

int CSubRemoteCfg::SetConfig(int command, int channel, void* data, int extra)
{
    const int devId = static_cast<int>(m_nDeviceId);
    return WaitForReply(
        [=] { return CConfigureHandle::GetInstance()->SetRemoteConfig(devId, channel, command, data, extra); });
}

int CSubRemoteCfg::WaitForReply(const std::function<int()>& post)
{
    return m_waits.Call(post, [this](const std::function<bool()>& done) {
        // sig_exit is shared by all calls, so the reply to a nested call can end this loop too;
        // the test sends it back to waiting until its own entry is done.
        while (!done()) {
            QEventLoop loop;
            // When the signal is emitted on another thread, quit is queued to this one, so a reply
            // that comes after the second test still ends exec once it runs.
            connect(this, &CSubRemoteCfg::sig_exit, &loop, &QEventLoop::quit);
            // The reply may have come between the test above and the connection.
            if (done())
                break;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    });
}

void CSubRemoteCfg::OnGetConfigResult(int seq, int, void*, int result)
{
    // Answer stores the result before the signal goes out, so the woken loop finds its entry done.
    // A refused reply wakes nothing.
    if (m_waits.Answer(seq, result))
        emit sig_exit();
}

void CSubRemoteCfg::OnSetConfigResult(int seq, int, void*, int result)
{
    // Reads and writes are matched in the same m_waits by number alone, so two pending calls must
    // not share a number.
    if (m_waits.Answer(seq, result))
        emit sig_exit();
}
