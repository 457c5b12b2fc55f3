#pragma once
// The YOKO adapter object: one per process, created by the first export call. A login is a
// stream-library session that holds the device's connection parameters; the device is first
// contacted when the live stream starts. Operations are spread over files by concern (sessions
// and callbacks, live streams, LAN search).
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SDK/Elvaro/ElvaroStream.h"
#include "SDK/include/AdapterInterface.h"
#include "sim/AutoSearchDevice/AutoSearchDevice.h"
#include "sim/YNC_StreamSDK/YncStreamSdk.h"

// What a login keeps for the loss report of its session.
class CElvaroAdapter;
struct ElvaroLoginRecord {
  CElvaroAdapter* adapter;
  char address[32];
  int port;
  int session;
};

class CElvaroAdapter {
 public:
  static CElvaroAdapter* GetInstance();
  static void ReleaseInstance();

  // Initialisation, sessions and callbacks (ElvaroAdapter.cpp).
  bool InitSDK(int protocolId);
  int LoginDevice(const char* address, int port, const char* user, const char* password, LOGIN_DEVICE_INFO* info);
  int Logout(int login);
  void SetMessageCallback(int kind, void* callback, void* user);

  // Live streams (ElvaroLive.cpp).
  int StartRealPlay(int login, int channel, int streamType, StreamDataCallback callback, void* user, int* error);
  int StopRealPlay(int live);

  // LAN search (ElvaroSearch.cpp).
  bool SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs);

  // Library callbacks (public so tests can drive them as the libraries do).
  static void OnStatus(int session, int status, void* user);
  static void OnVideoFrame(const YNC_FRAME_RECORD* frame, void* user);
  static void OnAudioFrame(const YNC_AUDIO_RECORD* audio, void* user);
  static void OnSearchResult(const ASD_DEVICE_RECORD* device, void* user);

  // Live handles in use (for tests of stream lifetimes).
  size_t StreamCount();

 private:
  CElvaroAdapter();
  ~CElvaroAdapter();

  // The object the library callbacks that carry only a session handle reach; set while it lives.
  static CElvaroAdapter* Current();

  // Removes the session's stream and its handle; the caller holds m_streamLock.
  void EraseStreamLocked(int session);
  void StoreSearchResult(const ASD_DEVICE_RECORD& device);

  std::mutex m_callbackLock;  // the connection callback and the protocol id
  int m_protocolId;
  ConnectionCallback m_connectionCallback = nullptr;
  void* m_connectionUser = nullptr;

  std::mutex m_loginLock;  // m_logins
  std::map<int, std::unique_ptr<ElvaroLoginRecord>> m_logins;

  // Streams by session, and live handles: keys of their own, handed to the caller.
  std::recursive_mutex m_streamLock;
  std::map<int, std::unique_ptr<CElvaroStream>> m_streams;
  std::map<int, int> m_liveSessions;  // live handle -> session
  int m_nextLiveHandle = 1;

  std::mutex m_searchLock;  // the search table
  KD_SEARCH_DEVICE_INFO m_found[kQelvMaxSearchEntries];
  int m_foundCount = 0;
  int m_searcher = 0;

  // Offered for discovered devices.
  std::string m_defaultUser;
  std::string m_defaultPassword;
  int m_defaultPort;
};
