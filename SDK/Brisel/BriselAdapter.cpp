// The adapter object: initialisation, logins, the library's alarms and lost connections.
#include "SDK/Brisel/BriselAdapter.h"

#include <dlfcn.h>

#include <cstring>

#include "SDK/Brisel/BriselAlarm.h"
#include "SDK/Brisel/BriselConstants.h"
#include "app/core/util/IniReader.h"

namespace {

// Held while the single adapter object is fetched, created or deleted. Work done through the
// returned pointer runs without it.
std::mutex g_instanceLock;
CBriselAdapter* g_instance = nullptr;

// Brisel.ini in the adapter's own folder.
QString SettingsPath() {
  Dl_info info{};
  // dladdr names the module that contains GetInstance, so the settings are looked for beside that
  // module and not in the working directory. A module at /opt/demo/libdemo.so gives
  // /opt/demo/Brisel.ini; a failed lookup or a path without a slash gives an empty string.
  if (!dladdr(reinterpret_cast<void*>(&CBriselAdapter::GetInstance), &info) || !info.dli_fname) return QString();
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return QString();
  return QString::fromUtf8((path.substr(0, slash + 1) + brisel::kSettingsFileName).c_str());
}

}  // namespace

CBriselAdapter* CBriselAdapter::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  if (!g_instance) g_instance = new CBriselAdapter();
  return g_instance;
}

// The mutex stays locked through the destructor, so a concurrent GetInstance waits and then builds
// a new adapter that knows none of the earlier handles. Calls on the old pointer must have ended
// before this one.
void CBriselAdapter::ReleaseInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  delete g_instance;
  g_instance = nullptr;
}

CBriselAdapter::CBriselAdapter() : m_protocolId(brisel::kDefaultProtocolId), m_defaultUser(brisel::kDefaultUserName) {
  const QString path = SettingsPath();
  if (path.isEmpty()) return;
  // An empty value keeps the built-in name set in the initialiser list.
  const QString user = CIniReader(path).Value("Search/DefaultUser");
  if (!user.isEmpty()) m_defaultUser = user.toStdString();
}

CBriselAdapter::~CBriselAdapter() {
  std::thread query;
  {
    std::lock_guard<std::mutex> lock(m_queryLock);
    query = std::move(m_queryThread);
  }
  if (query.joinable()) query.join();
  // PollDownloads tests this flag once per pass, so it must be set before the join, which then
  // lasts no longer than the pass in progress.
  m_stopPolling = true;
  std::thread poller;
  {
    std::lock_guard<std::mutex> lock(m_pollLock);
    // The poller takes m_pollLock itself, so joining with the lock held could wait forever. The
    // thread is moved out here and joined after the lock is released.
    poller = std::move(m_pollThread);
  }
  if (poller.joinable()) poller.join();
  GTNET_SetAlarmCallback(nullptr, nullptr);
  GTNET_SetDisconnectCallback(nullptr, nullptr);
  // Ends every login, stream and session of the library; none of their callbacks runs after it.
  GTNET_Cleanup();
}

bool CBriselAdapter::InitSDK(int protocolId) {
  const bool ready = GTNET_Init() != 0;
  GTNET_SetAlarmCallback(&CBriselAdapter::OnAlarm, this);
  GTNET_SetDisconnectCallback(&CBriselAdapter::OnDisconnect, this);
  std::lock_guard<std::mutex> lock(m_callbackLock);
  m_protocolId = protocolId;
  return ready;
}

int CBriselAdapter::LoginDevice(const char* address, int port, const char* user, const char* password,
                                LOGIN_DEVICE_INFO* info) {
  GT_DEVICE_INFO device;
  std::memset(&device, 0, sizeof(device));
  int error = 0;
  const int vendor = GTNET_Login(address, static_cast<uint16_t>(port), user, password, &device, &error);
  // Every failure is answered with 0, which can't be mistaken for a handle because those start at
  // 3000.
  if (vendor <= 0) {
    GTNET_GetLastError();
    return 0;
  }
  if (info) {
    // The counts are fixed at one each; nothing is taken over from the device record filled by the
    // login.
    info->TotalChannel = 1;
    info->AlarmChannel = 1;
    info->AlarmOutChannel = 1;
    info->AudioChannel = 1;
    info->DevType = brisel::kDeviceType;
  }
  GTNET_StartAlarmListen(vendor);
  const int handle = m_handles.Allocate();
  if (handle == 0) {
    // No slot for it: the library's login is closed again instead of being left open.
    GTNET_StopAlarmListen(vendor);
    GTNET_Logout(vendor);
    return 0;
  }
  // OnAlarm and OnDisconnect can translate the library's login only from here on.
  m_handles.Map(vendor, handle);
  return handle;
}

int CBriselAdapter::Logout(int login) {
  const int vendor = m_handles.ToVendor(login);
  // A second logout of the same handle ends here, because the first one removed its mapping.
  if (vendor == -1) return 0;
  GTNET_StopAlarmListen(vendor);
  GTNET_Logout(vendor);
  m_handles.Free(login);
  m_handles.Unmap(login);
  return 0;
}

void CBriselAdapter::SetMessageCallback(int kind, void* callback, void* user) {
  if (kind == QELV_CALLBACK_MESSAGE) {
    {
      // Callback and user pointer change together under the lock, so OnAlarm never pairs a new
      // callback with an old user pointer.
      std::lock_guard<std::mutex> lock(m_callbackLock);
      m_messageCallback = reinterpret_cast<MessageCallback>(callback);
      m_messageUser = user;
    }
    // Without a receiver the library's alarms are not asked for; a new receiver gets them again.
    if (callback) {
      GTNET_SetAlarmCallback(&CBriselAdapter::OnAlarm, this);
    } else {
      GTNET_SetAlarmCallback(nullptr, nullptr);
    }
  } else if (kind == QELV_CALLBACK_CONNECTION) {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    m_connectionCallback = reinterpret_cast<ConnectionCallback>(callback);
    m_connectionUser = user;
  }
}

void CBriselAdapter::OnAlarm(int, int login, const GT_ALARM_RECORD* record, int, void* user) {
  auto* self = static_cast<CBriselAdapter*>(user);
  if (!self) return;
  const int handle = self->m_handles.ToAdapter(login);
  if (handle == -1) return;
  MessageCallback callback;
  void* callbackUser;
  {
    // The pair is copied so that the receiver runs without the lock and may itself call
    // SetMessageCallback.
    std::lock_guard<std::mutex> lock(self->m_callbackLock);
    callback = self->m_messageCallback;
    callbackUser = self->m_messageUser;
  }
  if (!callback) return;
  int code = 0;
  uint8_t block[brisel::kStateBlockSize];
  if (!brisel::TranslateAlarm(record, &code, block)) return;
  callback(handle, code, block, brisel::kStateBlockSize, callbackUser);
}

void CBriselAdapter::OnDisconnect(int login, const char* ip, int port, void* user) {
  auto* self = static_cast<CBriselAdapter*>(user);
  if (!self) return;
  // The mapping is only read: a lost connection keeps its handle and slot until Logout is called.
  const int handle = self->m_handles.ToAdapter(login);
  if (handle == -1) return;
  ConnectionCallback callback;
  void* callbackUser;
  {
    std::lock_guard<std::mutex> lock(self->m_callbackLock);
    callback = self->m_connectionCallback;
    callbackUser = self->m_connectionUser;
  }
  if (callback) callback(handle, ip, port, callbackUser);
}
