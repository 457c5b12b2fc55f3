// Talk, network settings, key-frame requests, PTZ and time synchronisation of a KLW device.
#include <cstring>
#include <ctime>
#include <string>

#include "SDK/Corvane/CorvaneConstants.h"
#include "SDK/Corvane/CorvaneDevice.h"
#include "SDK/Corvane/CorvaneMaps.h"

int CCorvaneDevice::StartTalk(TalkDataCallback callback, void* user) {
  {
    // The callback is stored before talk starts, so audio that arrives during the start already
    // finds it. The lock is released before the library call because OnTalk takes it too.
    std::lock_guard<std::mutex> lock(m_talkLock);
    m_talkCallback = callback;
    m_talkUser = user;
  }
  if (QV_NET_StartTalk(m_handle, &CCorvaneDevice::OnTalk, this) != 0) {
    std::lock_guard<std::mutex> lock(m_talkLock);
    m_talkCallback = nullptr;
    m_talkUser = nullptr;
    return 0;
  }
  // Talk has no handle of its own: the login handle stands for it, and 0 means the start failed.
  return m_handle;
}

bool CCorvaneDevice::StopTalk() {
  QV_NET_StopTalk(m_handle);
  // OnTalk calls the callback under this lock, so a delivery in progress ends before the callback
  // is cleared, and none reaches the user after this method returns.
  std::lock_guard<std::mutex> lock(m_talkLock);
  m_talkCallback = nullptr;
  m_talkUser = nullptr;
  return true;
}

int CCorvaneDevice::SendTalkData(const char* frame, int length) {
  QV_NET_SendTalkData(m_handle, frame, length, 0, 0);
  return 1;
}

void CCorvaneDevice::OnTalk(int login, int type, const uint8_t* buffer, int length, int, int, int,
                            const QV_TALK_INFO* info, void* device) {
  CCorvaneDevice* self = static_cast<CCorvaneDevice*>(device);
  // Only audio marked complete is passed on; other types and incomplete pieces are dropped.
  if (!self || type != QV_TALK_AUDIO || !info || info->complete != 1) return;
  std::lock_guard<std::mutex> lock(self->m_talkLock);
  // The callback runs with m_talkLock held, so it must not call StartTalk or StopTalk, which take
  // the same non-recursive mutex.
  if (self->m_talkCallback) self->m_talkCallback(login, buffer, length, 0, self->m_talkUser);
}

bool CCorvaneDevice::SetDevConfig(int command, const void* buffer) {
  if (command != QELV_CFG_NET || !buffer) return false;
  KD_NET_CONFIGURE net;
  std::memcpy(&net, buffer, sizeof(net));
  QV_NETWORK_CONFIG block{};
  block.size = sizeof(block);
  int length = sizeof(block);
  // The present settings are read first and only address, gateway, port, mode and apply are
  // changed, so the other fields go back as the device gave them. If the read fails, nothing is
  // written.
  if (QV_NET_GetServerConfig(m_handle, QV_CFG_NETWORK, &block, &length) != 0) return false;
  const std::string ip(net.IpAddress, strnlen(net.IpAddress, sizeof(net.IpAddress)));
  std::string gatewayText;
  if (!corvane::DefaultGateway(ip.c_str(), &gatewayText)) return false;
  // A gateway the caller gives is kept when it is an address; else the device's own subnet's .1.
  const std::string given(net.Gateway, strnlen(net.Gateway, sizeof(net.Gateway)));
  uint8_t gateway[4];
  // The second parse runs only when the caller's gateway is no address, so an empty or malformed
  // gateway falls back to the derived one.
  if (!corvane::ParseAddress(given.c_str(), gateway) && !corvane::ParseAddress(gatewayText.c_str(), gateway)) {
    return false;
  }
  if (!corvane::ParseAddress(ip.c_str(), block.ip)) return false;
  std::memcpy(block.gateway, gateway, sizeof(gateway));
  block.port = net.Port;
  block.mode = corvane::kNetworkBlockMode;
  block.apply = corvane::kNetworkBlockApply;
  const int result = QV_NET_SetServerConfig(m_handle, QV_CFG_SET_NETWORK, &block, sizeof(block));
  // A changed address can cut the connection before the answer comes, so kNetworkWriteMoved counts
  // as success next to 0.
  return result == 0 || result == corvane::kNetworkWriteMoved;
}

bool CCorvaneDevice::MakeKeyFrame(int channel, int stream) {
  const QV_COMMAND_BLOCK block{corvane::kCommandBlockSize, channel, stream, 0};
  return QV_NET_SetServerConfig(m_handle, QV_CFG_KEY_FRAME, &block, sizeof(block)) == 0;
}

bool CCorvaneDevice::SendPtzCtrl(int channel, int command, const void* params, int flag) {
  // An unmapped command ends with false before anything is sent. After that the result is true
  // whatever the library answers.
  int vendor = 0;
  if (!corvane::MapPtzCommand(command, &vendor)) return false;
  const QV_COMMAND_BLOCK block{corvane::kCommandBlockSize, channel, vendor, corvane::PtzSpeed(flag)};
  // The stop flag is read at byte kPtzStopFlagOffset, so params, when given, must point to at
  // least 21 bytes. A null params means movement.
  const bool stop = params && static_cast<const uint8_t*>(params)[corvane::kPtzStopFlagOffset] != 0;
  // A stop goes out under QV_PTZ_STOP, while the block still names the movement it belongs to.
  QV_NET_SetServerConfig(m_handle, stop ? static_cast<uint32_t>(QV_PTZ_STOP) : static_cast<uint32_t>(vendor), &block,
                         sizeof(block));
  return true;
}

bool CCorvaneDevice::SynDeviceTime() {
  QV_TIME_CONFIG block{};
  int length = sizeof(block);
  // Reading first keeps the device's 12 or 24 hour setting, which decides below how the hour is
  // written. If the read fails, the clock is left alone and the result is still true.
  if (QV_NET_GetServerConfig(m_handle, QV_CFG_TIME, &block, &length) != 0) return true;
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // struct tm counts years from 1900 and months from 0, so 100 and 0 become year 2000, month 1.
  block.year = local.tm_year + 1900;
  block.month = local.tm_mon + 1;
  block.day = local.tm_mday;
  block.minute = local.tm_min;
  block.second = local.tm_sec;
  if (block.hour12) {
    block.hour = corvane::TwelveHourValue(local.tm_hour);
    block.afternoon = corvane::IsAfternoon(local.tm_hour) ? 1 : 0;
  } else {
    block.hour = local.tm_hour;
  }
  QV_NET_SetServerConfig(m_handle, QV_CFG_SET_TIME, &block, sizeof(block));
  return true;
}
