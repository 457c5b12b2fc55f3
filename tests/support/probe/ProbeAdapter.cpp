// A test tool, never staged: an adapter of the plug-in interface straight over devsim's wire
// client, listed as protocol 0 in the tests' own adapter list. It logs in and reads and writes
// channel names (configuration command 1) as devsim keeps them, which none of the shipped
// adapters does; every other configuration command is refused, and every export it does not
// have fails as a missing one does.
#include "SDK/include/AdapterInterface.h"
#include "sim/devlink/DeviceLink.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Login {
  std::shared_ptr<devlink::DeviceLink> link;
  int channels = 0;
};

std::mutex g_lock;
std::map<int, Login> g_logins;
int g_nextHandle = 1;

Login Find(int handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto found = g_logins.find(handle);
  return found == g_logins.end() ? Login() : found->second;
}

// The channels a whole-device command covers: those the device has, at most the record's.
int ChannelsOf(const Login& login) {
  return login.channels < kQelvChannelNameEntries ? login.channels : kQelvChannelNameEntries;
}

// The UTF-8 text of a name cut to the entry's bytes, at a character boundary, NUL kept.
void CopyName(const std::string& text, char (&out)[kQelvChannelNameBytes]) {
  size_t length = text.size() < sizeof out - 1 ? text.size() : sizeof out - 1;
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), length);
}

bool ReadNames(const Login& login, KD_CHANNELNAME_CFG* out) {
  std::memset(out, 0, sizeof *out);
  for (int c = 0; c < ChannelsOf(login); ++c) {
    std::vector<uint8_t> block;
    if (login.link->getConfig(simproto::kConfigChannelName, c, &block) != simproto::Status::kOk) return false;
    out->Channels[c].Index = c;
    CopyName(std::string(block.begin(), block.end()), out->Channels[c].Name);
  }
  return true;
}

bool WriteNames(const Login& login, const KD_CHANNELNAME_CFG* in) {
  for (int c = 0; c < ChannelsOf(login); ++c) {
    const char* name = in->Channels[c].Name;
    const std::vector<uint8_t> block(name, name + strnlen(name, sizeof in->Channels[c].Name));
    if (login.link->setConfig(simproto::kConfigChannelName, c, block) != simproto::Status::kOk) return false;
  }
  return true;
}

}  // namespace

QELV_EXPORT bool Qelv_InitSDK(int) { return true; }

QELV_EXPORT void Qelv_UnInitSDK() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_logins.clear();
}

QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int) {
  if (address == nullptr || user == nullptr || password == nullptr || port <= 0 || port > 65535) return 0;
  auto link = std::make_shared<devlink::DeviceLink>();
  simproto::DeviceInfo device;
  if (link->connect(address, static_cast<uint16_t>(port)) != simproto::Status::kOk ||
      link->login(user, password, &device) != simproto::Status::kOk)
    return 0;
  if (info != nullptr) {
    info->TotalChannel = device.videoChannels;
    info->AlarmChannel = device.alarmInputs;
    info->AlarmOutChannel = device.alarmOutputs;
    info->AudioChannel = device.audioChannels;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  const int handle = g_nextHandle++;
  g_logins[handle] = Login{link, device.videoChannels};
  return handle;
}

QELV_EXPORT int Qelv_Logout(int login) {
  std::shared_ptr<devlink::DeviceLink> link;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto found = g_logins.find(login);
    if (found == g_logins.end()) return 0;
    link = found->second.link;
    g_logins.erase(found);
  }
  link->logout();
  link->close();
  return 1;
}

QELV_EXPORT bool Qelv_GetDevConfig(int login, int command, int, void*, void* buffer, int, int, bool) {
  const Login found = Find(login);
  if (!found.link || buffer == nullptr || command != QELV_CFG_CHANNEL_NAME) return false;
  return ReadNames(found, static_cast<KD_CHANNELNAME_CFG*>(buffer));
}

QELV_EXPORT bool Qelv_SetDevConfig(int login, int command, int, const void* buffer, int, bool) {
  const Login found = Find(login);
  if (!found.link || buffer == nullptr || command != QELV_CFG_CHANNEL_NAME) return false;
  return WriteNames(found, static_cast<const KD_CHANNELNAME_CFG*>(buffer));
}

QELV_EXPORT void Qelv_SetMessageCallback(int, void*, void*) {}
