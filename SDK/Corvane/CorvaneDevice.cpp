// Login, logout and the loss report of a KLW device.
#include "SDK/Corvane/CorvaneDevice.h"

#include <cstring>

#include "SDK/Corvane/CorvaneConstants.h"

CCorvaneDevice::CCorvaneDevice(const CorvaneCallbacks& callbacks) : m_callbacks(callbacks) {}

CCorvaneDevice::~CCorvaneDevice() {
  // Destroying a joinable std::thread ends the program, so a query still running is waited for
  // here, while the members it uses still exist.
  if (m_queryWorker.joinable()) m_queryWorker.join();
  CloseDownload();
}

int CCorvaneDevice::Login(const char* address, int port, const char* user, const char* password,
                          LOGIN_DEVICE_INFO* info) {
  if (!address || port < 0 || !user) return 0;
  m_address = address;
  m_port = port;
  int handle = 0;
  QV_DEVICE_CONFIG out{};
  // The device itself is passed as the user value for OnStatus, so it must stay at this address as
  // long as the library can report on the login.
  if (QV_NET_Login(&handle, user, password ? password : "", address, static_cast<uint16_t>(port),
                   corvane::kLoginOption, corvane::kLoginTimeoutMs, &CCorvaneDevice::OnStatus, &out, this) != 0) {
    return 0;
  }
  m_handle = handle;
  if (info) {
    // One channel is assumed first; the device's real count replaces it only if the configuration
    // can be read. A failed read doesn't fail the login.
    info->TotalChannel = 1;
    info->DigitChannel = 1;
    info->TalkChannel = 1;
    info->Reserved = 1;
    info->DevType = corvane::kDeviceType;
    QV_DEVICE_CONFIG config{};
    int length = sizeof(config);
    if (QV_NET_GetServerConfig(handle, QV_CFG_DEVICE, &config, &length) == 0) info->TotalChannel = config.channelCount;
  }
  return handle;
}

int CCorvaneDevice::Logout() {
  // The alarm stream belongs to the login, so it is stopped before the login is closed.
  if (m_alarmStream != 0) QV_NET_StopStream(m_alarmStream);
  m_alarmStream = 0;
  m_liveCount = 0;
  QV_NET_Logout(m_handle);
  return 1;
}

void CCorvaneDevice::ReportLost() {
  // Reached from a lost login in OnStatus and from a lost stream in OnStream, thus on the
  // library's threads. The address and port are those stored by Login.
  if (m_callbacks.connection) {
    m_callbacks.connection(m_handle, m_address.c_str(), m_port, m_callbacks.connectionUser);
  }
}

void CCorvaneDevice::OnStatus(int, int status, void* device) {
  if (device && status == QV_STATUS_CONNECTION_LOST) static_cast<CCorvaneDevice*>(device)->ReportLost();
}
