// The adapter object: initialisation, logins, messages and lost connections, key frames and
// alarm outputs.
#include "SDK/Dunmar/DunmarAdapter.h"

#include <cstring>
#include <string>

#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/Dunmar/DunmarMaps.h"
#include "SDK/Dunmar/ModuleFolder.h"
#include "app/core/util/IniReader.h"
#include "app/core/util/MyThread.h"
#include "platform/DebugOutput.h"

namespace {

std::mutex g_instanceLock;
CDunmarAdapter* g_instance = nullptr;

// Dunmar.ini in the adapter's own folder.
QString SettingsPath() {
  // Empty when the module folder is unknown; the constructor then keeps the built-in credentials.
  const std::string folder = dunmar::ModuleFolder();
  return folder.empty() ? QString() : QString::fromUtf8((folder + "/Dunmar.ini").c_str());
}

}  // namespace

// The lock covers only creation. The returned pointer is not counted, so it must not be used after
// ReleaseInstance.
CDunmarAdapter* CDunmarAdapter::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  if (!g_instance) g_instance = new CDunmarAdapter();
  return g_instance;
}

// The destructor runs under g_instanceLock and waits for the query worker, so that worker must not
// call GetInstance or it would block for good. A later GetInstance builds a new object.
void CDunmarAdapter::ReleaseInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  delete g_instance;
  g_instance = nullptr;
}

CDunmarAdapter::CDunmarAdapter() {
  std::memset(m_searchTable, 0, sizeof(m_searchTable));
  // The built-ins go in first, and each setting replaces its own value only if it is not empty, so
  // the file may give just one of the two.
  m_defaultUser = dunmar::kDefaultUserName;
  m_defaultPassword = dunmar::kDefaultPassword;
  const QString path = SettingsPath();
  if (!path.isEmpty()) {
    CIniReader settings(path);
    const QString user = settings.Value("Search/DefaultUser");
    const QString password = settings.Value("Search/DefaultPassword");
    if (!user.isEmpty()) m_defaultUser = user.toStdString();
    if (!password.isEmpty()) m_defaultPassword = password.toStdString();
  }
}

// The worker is moved out under the lock but awaited without it, so a worker that needs
// m_queryLock can still finish. The streams are swapped out in the same way and destroyed on
// return, after m_streamLock has been released.
CDunmarAdapter::~CDunmarAdapter() {
  std::unique_ptr<CMyThread> worker;
  {
    std::lock_guard<std::mutex> lock(m_queryLock);
    worker = std::move(m_queryWorker);
  }
  if (worker) worker->wait();
  std::map<int, std::unique_ptr<CDunmarStream>> streams;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    streams.swap(m_streams);
  }
}

// The library receives this object as the user pointer of both callbacks, so the object has to
// outlive the library's use of it. If the library does not start, no message callback or
// parameters are set.
bool CDunmarAdapter::InitSDK() {
  if (SKNET_Init(&CDunmarAdapter::OnDisconnect, this) <= 0) return false;
  SKNET_SetMessageCallback(&CDunmarAdapter::OnMessage, this);
  SK_NET_PARAMS params{};
  std::memcpy(params.words, dunmar::kNetParamWords, sizeof(params.words));
  SKNET_SetNetworkParams(&params);
  return true;
}

void CDunmarAdapter::UnInitSDK() {
  // Cleanup comes first because the library still holds this object as callback data.
  // ReleaseInstance deletes the object, so no member may be touched after it.
  SKNET_Cleanup();
  ReleaseInstance();
}

// Returns the library's login handle, or 0 on failure. The device block is cleared beforehand, so
// counts the library does not fill in read as 0.
int CDunmarAdapter::LoginDevice(const char* address, int port, const char* user, const char* password,
                                LOGIN_DEVICE_INFO* info) {
  SK_DEVICE_BLOCK device;
  std::memset(&device, 0, sizeof(device));
  int error = 0;
  const int login = SKNET_Login(address, static_cast<uint16_t>(port), user, password, &device, &error);
  // Without info the handle is returned at once, before alarm listening starts.
  if (!info) return login;
  info->TotalChannel = device.videoChannels;
  info->AlarmChannel = device.alarmInputs;
  info->AlarmOutChannel = device.alarmOutputs;
  info->DevType = dunmar::MapDeviceType(device.deviceType);
  if (login == 0) return 0;
  SKNET_StartListen(login);
  SK_DEVICE_ATTRIBUTES attributes;
  std::memset(&attributes, 0, sizeof(attributes));
  int returned = 0;
  // When this read fails the login still counts, and AudioChannel and TalkChannel keep the values
  // the caller put there.
  if (SKNET_GetDevConfig(login, SKNET_CFG_DEVICE, -1, &attributes, sizeof(attributes), &returned,
                         dunmar::kAttributeReadMs)) {
    // For these two types the audio count follows the video channels: a recorder with 16 video
    // channels reports 16, whatever the attributes say.
    const bool allChannels = info->DevType == dunmar::kDevTypeNvr || info->DevType == dunmar::kDevTypeNvs;
    info->AudioChannel = allChannels ? device.videoChannels : attributes.audioChannels;
    info->TalkChannel = attributes.talkChannels;
  }
  return login;
}

int CDunmarAdapter::Logout(int login) {
  // Listening is stopped while the login handle is still valid.
  SKNET_StopListen(login);
  return SKNET_Logout(login);
}

// Callback and user pointer change under one lock, so a message cannot pair a new function with an
// old user. A null callback switches delivery off, and other kinds are ignored.
void CDunmarAdapter::SetMessageCallback(int kind, void* callback, void* user) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  if (kind == QELV_CALLBACK_MESSAGE) {
    m_messageCallback = reinterpret_cast<MessageCallback>(callback);
    m_messageUser = user;
  } else if (kind == QELV_CALLBACK_CONNECTION) {
    m_connectionCallback = reinterpret_cast<ConnectionCallback>(callback);
    m_connectionUser = user;
  }
}

void CDunmarAdapter::OnDisconnect(int login, const char* ip, int port, void* user) {
  auto* self = static_cast<CDunmarAdapter*>(user);
  ConnectionCallback callback;
  void* callbackUser;
  {
    // The pair is copied under the lock and called after it is released, so the client may call
    // SetMessageCallback from inside its callback without deadlock.
    std::lock_guard<std::mutex> lock(self->m_callbackLock);
    callback = self->m_connectionCallback;
    callbackUser = self->m_connectionUser;
  }
  if (callback) callback(login, ip, port, callbackUser);
}

int CDunmarAdapter::OnMessage(int code, int login, const char* buffer, int length, const char*, int, void* user) {
  auto* self = static_cast<CDunmarAdapter*>(user);
  // Handled here by resuming the listening; the client is not told and nothing is logged.
  if (code == dunmar::kMsgListenLost) {
    SKNET_RestartListen(login);
    return 1;
  }
  std::string line = std::string(dunmar::kMessageLogText) + " " + std::to_string(code) + " ";
  // The buffer need not end in a zero, so the scan stops at length.
  if (buffer && length > 0) line.append(buffer, strnlen(buffer, static_cast<size_t>(length)));
  platform::DebugOutput(line.c_str());
  MessageCallback callback;
  void* callbackUser;
  {
    std::lock_guard<std::mutex> lock(self->m_callbackLock);
    callback = self->m_messageCallback;
    callbackUser = self->m_messageUser;
  }
  int mapped = 0;
  // Codes without a mapping reach the debug log but not the client.
  if (callback && dunmar::MapMessageCode(code, &mapped)) {
    // A length of 100 is passed on as 32, one of 10 stays 10.
    const int passed = length < dunmar::kMaxMessageLength ? length : dunmar::kMaxMessageLength;
    callback(login, mapped, buffer, passed, callbackUser);
  }
  return 1;
}

bool CDunmarAdapter::MakeKeyFrame(int login, int channel, int stream) {
  // Streams 0 and 1 both ask for library stream 0; any other number asks for stream 1.
  return SKNET_MakeKeyFrame(login, channel, stream == 0 || stream == 1 ? 0 : 1) != 0;
}

bool CDunmarAdapter::IoControl(int login, int type, void* value, int size) {
  int libraryType = 0;
  // A type without a mapping is refused before the library is called.
  if (!dunmar::MapIoType(type, &libraryType)) return false;
  return SKNET_IOControl(login, libraryType, value, size) != 0;
}
