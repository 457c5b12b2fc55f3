#pragma once
// One session of the stream library: connection parameters, options, callbacks, and while its
// stream runs the link to the device.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "sim/YNC_StreamSDK/YncStreamSdk.h"
#include "sim/devlink/DeviceLink.h"

namespace ync {

// Library-wide settings that every session's link takes at start.
struct GlobalSettings {
  std::atomic<int> requestTimeoutMs{0};  // 0: the link's default
};
GlobalSettings& Globals();

class Session {
 public:
  explicit Session(int handle) : m_handle(handle) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int handle() const { return m_handle; }

  int setConnection(const YNC_CONNECTION_BLOCK& block);
  int setConnectTimeout(int seconds);
  int setTransport(int transport);
  int selectChannel(int channel);
  int setFlag(std::atomic<bool>& flag, int on);
  int registerCallback(int kind, void* callback, void* user, int version);
  int setQueueLimit(int mebibytes);
  int setKeepAlive(int seconds);
  int setStreamPath(const char* path);

  uint32_t start();
  int setDelivery(bool on);
  uint32_t stop();

  std::atomic<bool> videoOn{false};
  std::atomic<bool> audioOn{false};
  std::atomic<bool> keyFrameRequestOn{false};
  std::atomic<bool> statusOn{false};

 private:
  uint32_t stopLocked();
  void onFrame(const devlink::Frame& frame);
  void onLost();

  const int m_handle;

  std::mutex m_mu;  // settings, the link and the stream id
  YNC_CONNECTION_BLOCK m_connection{};
  bool m_hasConnection = false;
  int m_connectTimeoutS = 0;
  int m_channel = 0;
  int m_queueMiB = 0;
  int m_keepAliveS = 0;
  std::string m_path = YNC_PATH_MAIN;
  std::unique_ptr<devlink::DeviceLink> m_link;
  uint32_t m_streamId = 0;

  std::mutex m_callbackMu;  // the callbacks; copied out, never held while one runs
  YNC_StatusCallback m_status = nullptr;
  void* m_statusUser = nullptr;
  YNC_VideoCallback m_video = nullptr;
  void* m_videoUser = nullptr;
  YNC_AudioCallback m_audio = nullptr;
  void* m_audioUser = nullptr;

  std::atomic<bool> m_delivering{false};
};

}  // namespace ync
