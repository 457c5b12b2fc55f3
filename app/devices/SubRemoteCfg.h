#pragma once
// The page that hosts the remote-configuration library for one managed device at a time. The
// login information (command 0) comes from the device record; every other read or write becomes
// a configuration request on the bus, and the library's call is held (painting on, user input
// off) until its own reply is in.
#include "app/devices/RemoteConfigWait.h"

#include <QWidget>

#include <cstdint>

struct DEVICE_INFO;

namespace devices {
// The 36-byte login block the library gets for command 0, built field by field from the record.
void FillLoginBlock(const DEVICE_INFO& device, unsigned char (&block)[36]);
}  // namespace devices

class CSubRemoteCfg : public QWidget {
    Q_OBJECT
public:
    explicit CSubRemoteCfg(QWidget* parent = nullptr);
    ~CSubRemoteCfg() override;

    void RefreshDevice(unsigned long deviceId);
    unsigned long DeviceId() const { return m_nDeviceId; }
    bool MoveConfigureWindow(bool flag);
    // Dispatch thread: replies to 262 and 263.
    void OnGetConfigResult(int seq, int command, void* buffer, int result);
    void OnSetConfigResult(int seq, int command, void* buffer, int result);

    int GetConfig(int command, int channel, void* input, void* output, int extra);
    int SetConfig(int command, int channel, void* data, int extra);

    static int GetConfigCallback(int command, int channel, void* input, void* output, unsigned long user, int extra);
    static int SetConfigCallback(int command, int channel, void* data, unsigned long user, int extra);

    const devices::CRemoteConfigWaits& Waits() const { return m_waits; }

signals:
    void sig_exit();

private:
    int WaitForReply(const std::function<int()>& post);

    unsigned long m_nDeviceId = 0;
    devices::CRemoteConfigWaits m_waits;
};
