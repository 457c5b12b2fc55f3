// The adapter object: initialisation, sessions, the loss report of a session.
#include "SDK/Elvaro/ElvaroAdapter.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "SDK/Elvaro/ElvaroConstants.h"
#include "app/core/util/IniReader.h"

namespace {

// Held while the object is created and also through its whole destructor.
std::mutex g_instanceLock;
CElvaroAdapter* g_instance = nullptr;
// Atomic because library callbacks read it on their own threads, without taking g_instanceLock.
std::atomic<CElvaroAdapter*> g_current{nullptr};

// Elvaro.ini in the adapter's own folder.
QString SettingsPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&CElvaroAdapter::GetInstance), &info) || !info.dli_fname) return QString();
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return QString();
  return QString::fromUtf8((path.substr(0, slash + 1) + elvaro::kSettingsFileName).c_str());
}

// Clearing the whole buffer supplies the terminator that strncpy omits for long texts: with size
// 32, at most 31 characters are kept. A null text gives an empty string.
void CopyText(char* out, size_t size, const char* text) {
  std::memset(out, 0, size);
  if (text) std::strncpy(out, text, size - 1);
}

}  // namespace

CElvaroAdapter* CElvaroAdapter::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  if (!g_instance) g_instance = new CElvaroAdapter();
  return g_instance;
}

void CElvaroAdapter::ReleaseInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  delete g_instance;
  g_instance = nullptr;
}

// Starts from the built-in defaults and lets the settings file replace them one by one. An empty
// user or password keeps its default, as does a port that is not a number from 1 to 65535.
CElvaroAdapter::CElvaroAdapter()
    : m_protocolId(elvaro::kDefaultProtocolId),
      m_defaultUser(elvaro::kDefaultUserName),
      m_defaultPassword(elvaro::kDefaultPassword),
      m_defaultPort(elvaro::kDefaultPort) {
  std::memset(m_found, 0, sizeof(m_found));
  g_current = this;
  const QString path = SettingsPath();
  if (path.isEmpty()) return;
  CIniReader settings(path);
  const QString user = settings.Value("Search/DefaultUser");
  const QString password = settings.Value("Search/DefaultPassword");
  bool portOk = false;
  const int port = settings.Value("Search/DefaultPort").toInt(&portOk);
  if (!user.isEmpty()) m_defaultUser = user.toStdString();
  if (!password.isEmpty()) m_defaultPassword = password.toStdString();
  if (portOk && port > 0 && port < 65536) m_defaultPort = port;
}

// The library clean-up comes before the members go: the maps are destroyed only after this body,
// and callbacks use the login records and streams in them until YNC_Cleanup returns.
CElvaroAdapter::~CElvaroAdapter() {
  if (m_searcher) ASD_DestroySearcher(m_searcher);
  ASD_Cleanup();
  // Ends every session and with it every stream; no library callback runs after this.
  YNC_Cleanup();
  g_current = nullptr;
}

CElvaroAdapter* CElvaroAdapter::Current() { return g_current; }

// May be called again: the protocol id is replaced and an existing searcher is kept. The first
// lock is released before the second is taken, so the two are not nested.
bool CElvaroAdapter::InitSDK(int protocolId) {
  {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    m_protocolId = protocolId;
  }
  YNC_Initialize(0);
  ASD_Initialize();
  std::lock_guard<std::mutex> lock(m_searchLock);
  if (!m_searcher) m_searcher = ASD_CreateSearcher();
  return true;
}

// Creates and configures a session without starting a stream; the session number becomes the login
// handle, and 0 means that no session was created.
int CElvaroAdapter::LoginDevice(const char* address, int port, const char* user, const char* password,
                                LOGIN_DEVICE_INFO* info) {
  const int session = YNC_CreateSession();
  if (session == 0) return 0;
  YNC_CONNECTION_BLOCK block;
  std::memset(&block, 0, sizeof(block));
  CopyText(block.address, sizeof(block.address), address);
  block.port = port;
  CopyText(block.user, sizeof(block.user), user);
  CopyText(block.password, sizeof(block.password), password);
  YNC_SetRequestTimeout(0);
  YNC_SetConnection(session, block);
  YNC_SetConnectTimeout(session, elvaro::kConnectTimeoutSeconds);
  YNC_SetTransport(session, elvaro::kTransport);
  // The caller may pass null. Fields not set here, such as TalkChannel, keep the caller's values.
  if (info) {
    info->TotalChannel = 1;
    info->AlarmChannel = 1;
    info->AlarmOutChannel = 1;
    info->AudioChannel = 1;
    info->DevType = elvaro::kDeviceType;
  }
  // Allocated on its own because StartRealPlay passes its address to the library as the user
  // pointer of OnStatus. It has to stay in place until Logout has destroyed the session.
  auto record = std::make_unique<ElvaroLoginRecord>();
  record->adapter = this;
  CopyText(record->address, sizeof(record->address), address);
  record->port = port;
  record->session = session;
  std::lock_guard<std::mutex> lock(m_loginLock);
  m_logins[session] = std::move(record);
  return session;
}

// Answers 1 in every case, also for login 0 or a login without a stream. The stream and login
// locks are taken one after the other.
int CElvaroAdapter::Logout(int login) {
  if (login == 0) return 1;
  // The session ends first, so no status or frame callback can still reach what is freed below.
  YNC_DestroySession(login);
  {
    std::lock_guard<std::recursive_mutex> lock(m_streamLock);
    EraseStreamLocked(login);
  }
  std::lock_guard<std::mutex> lock(m_loginLock);
  m_logins.erase(login);
  return 1;
}

void CElvaroAdapter::SetMessageCallback(int kind, void* callback, void* user) {
  if (kind != QELV_CALLBACK_CONNECTION) return;
  // Function and user pointer change under one lock, so OnStatus does not pair a new callback with
  // an old user pointer.
  std::lock_guard<std::mutex> lock(m_callbackLock);
  m_connectionCallback = reinterpret_cast<ConnectionCallback>(callback);
  m_connectionUser = user;
}

// Reports a lost connection to the program and ignores other states. The record is read without
// m_loginLock, relying on Logout to end the session before erasing it.
void CElvaroAdapter::OnStatus(int, int status, void* user) {
  const auto* record = static_cast<const ElvaroLoginRecord*>(user);
  if (status != YNC_STATUS_CONNECTION_LOST || !record) return;
  CElvaroAdapter* self = record->adapter;
  ConnectionCallback callback;
  void* callbackUser;
  {
    // Copied under the lock but called after its release, so the callback may itself call
    // SetMessageCallback without blocking on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(self->m_callbackLock);
    callback = self->m_connectionCallback;
    callbackUser = self->m_connectionUser;
  }
  if (callback) callback(record->session, record->address, record->port, callbackUser);
}
