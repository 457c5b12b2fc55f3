// The manager object: its lifetime, settings, callbacks, and the device map.
#include "SDK/Corvane/CorvaneManager.h"

#include <dlfcn.h>

#include <QString>

#include "SDK/Corvane/CorvaneConstants.h"
#include "app/core/util/IniReader.h"

namespace {

std::mutex g_instanceLock;
CCorvaneManager* g_instance = nullptr;

// Corvane.ini in the adapter's own folder.
QString SettingsPath() {
  // dladdr finds the loaded file that contains this very function, so the folder is the adapter's
  // even when the host program lives elsewhere. For /opt/a/libk.so the settings name is appended
  // to /opt/a/; without a path the constructor keeps its built-in values.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SettingsPath), &info) == 0 || !info.dli_fname) return QString();
  const std::string path(info.dli_fname);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return QString();
  return QString::fromUtf8((path.substr(0, slash + 1) + corvane::kSettingsFileName).c_str());
}

}  // namespace

CCorvaneManager* CCorvaneManager::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  if (!g_instance) g_instance = new CCorvaneManager;
  return g_instance;
}

void CCorvaneManager::ReleaseInstance() {
  // Held through the deletion, so GetInstance waits and then creates a fresh object instead of
  // returning a half-destroyed one.
  std::lock_guard<std::mutex> lock(g_instanceLock);
  delete g_instance;
  g_instance = nullptr;
}

CCorvaneManager::CCorvaneManager()
    : m_protocolId(corvane::kDefaultProtocolId),
      m_defaultUser(corvane::kDefaultUserName),
      m_defaultPassword(corvane::kDefaultPassword) {
  const QString path = SettingsPath();
  if (path.isEmpty()) return;
  CIniReader settings(path);
  const QString user = settings.Value("Search/DefaultUser");
  const QString password = settings.Value("Search/DefaultPassword");
  if (!user.isEmpty()) m_defaultUser = user.toStdString();
  if (!password.isEmpty()) m_defaultPassword = password.toStdString();
}

CCorvaneManager::~CCorvaneManager() {
  // The search thread ends first: it calls back into this object.
  QV_SEARCH_DeInit();
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The devices log out while qv_net is still up, which is why QV_NET_DeInit comes last.
    for (auto& entry : m_devices) entry.second->Logout();
    m_devices.clear();
  }
  QV_NET_DeInit();
}

bool CCorvaneManager::InitSDK(int protocolId) {
  QV_NET_Init();
  QV_SEARCH_Init();
  // The protocol id shares the callback mutex because StoreSearchResult reads it from the search
  // callback.
  std::lock_guard<std::mutex> lock(m_callbackLock);
  m_protocolId = protocolId;
  return true;
}

void CCorvaneManager::SetMessageCallback(int kind, void* callback, void* user) {
  // Function and user value change together under the mutex, so LoginDevice cannot copy a new
  // function with an old user value. Kinds other than these two are ignored.
  std::lock_guard<std::mutex> lock(m_callbackLock);
  if (kind == QELV_CALLBACK_MESSAGE) {
    m_callbacks.message = reinterpret_cast<MessageCallback>(callback);
    m_callbacks.messageUser = user;
  } else if (kind == QELV_CALLBACK_CONNECTION) {
    m_callbacks.connection = reinterpret_cast<ConnectionCallback>(callback);
    m_callbacks.connectionUser = user;
  }
}

CCorvaneDevice* CCorvaneManager::FindLocked(int login) {
  // The pointer stays valid only while m_lock is held, since Logout can destroy the device once
  // the mutex is free.
  auto it = m_devices.find(login);
  return it == m_devices.end() ? nullptr : it->second.get();
}

int CCorvaneManager::LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info) {
  CorvaneCallbacks callbacks;
  {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    callbacks = m_callbacks;
  }
  auto device = std::make_unique<CCorvaneDevice>(callbacks);
  // The vendor login runs outside the mutex: it may take seconds.
  const int login = device->Login(address, port, user, password, info);
  // On failure the unique_ptr destroys the device here, so only logged-in ones reach the map.
  if (login <= 0) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  m_devices[login] = std::move(device);
  return login;
}

int CCorvaneManager::Logout(int login) {
  // Declared before the lock because locals are destroyed in reverse order: the device's
  // destructor then runs with m_lock already released.
  std::unique_ptr<CCorvaneDevice> device;
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_devices.find(login);
  // An unknown or already closed login also counts as success, so Logout can be repeated.
  if (it == m_devices.end()) return 1;
  it->second->Logout();
  device = std::move(it->second);
  m_devices.erase(it);
  return 1;
}
