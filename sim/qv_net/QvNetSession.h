#pragma once
// One login of qv_net: the link to the device and everything that runs over it (live and alarm
// streams, talk, playbacks, the clip download).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/devlink/DeviceLink.h"
#include "sim/qv_net/QvNet.h"

namespace qvnet {

class Playback;

class Session {
 public:
  Session(int handle, QV_StatusCallback status, void* user, int timeoutMs);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int handle() const { return m_handle; }
  // Connects and logs in; a qv_net result code.
  int login(const char* address, uint16_t port, const char* user, const char* password);
  // Ends every stream and the link; no callback of this login runs after it returned.
  void close();
  int channelCount() const { return m_info.videoChannels; }

  int startVideo(int streamHandle, int channel, bool sub, QV_StreamCallback callback, void* user);
  int startAlarm(int streamHandle, QV_AlarmCallback callback, void* user);
  // Stops a live or alarm stream of this login; false when it is not one of them.
  bool stopStream(int streamHandle);

  int startTalk(QV_TalkCallback callback, void* user);
  int stopTalk();
  int sendTalk(const char* buffer, int length);

  int getConfig(uint32_t command, void* buffer, int* length);
  int setConfig(uint32_t command, const void* buffer, int length);

  int searchFiles(const QV_TIME_BLOCK& block, QV_AV_FILE_LIST* list);
  int startPlayback(int playbackHandle, const QV_TIME_BLOCK& block);
  int setPlaybackCallback(int playbackHandle, void* user, QV_PlaybackCallback callback);
  bool stopPlayback(int playbackHandle);

  void setFileCallback(void* user, QV_FileCallback callback);
  int startDownload(const QV_CLIP_BLOCK& block);
  int stopDownload();

 private:
  struct VideoStream {
    uint32_t linkStream = 0;
    int channel = 0;
    bool sub = false;
  };
  struct AlarmStream {
    QV_AlarmCallback callback = nullptr;
    void* user = nullptr;
  };

  void onAlarm(const simproto::AlarmEvent& event);
  void onLost();
  void onTalkAudio(simproto::Codec codec, const uint8_t* data, size_t size);
  int keyFrame(const QV_COMMAND_BLOCK& block);
  int ptz(simproto::PtzCommand command, const QV_COMMAND_BLOCK& block);
  int readNetwork(void* buffer, int* length);
  int writeNetwork(const QV_NETWORK_CONFIG& block);
  int readTime(void* buffer, int* length);
  int writeTime(const QV_TIME_CONFIG& block);

  const int m_handle;
  const QV_StatusCallback m_status;
  void* const m_statusUser;
  devlink::DeviceLink m_link;
  simproto::DeviceInfo m_info;

  std::mutex m_streamLock;  // the video stream table
  std::map<int, VideoStream> m_video;

  std::mutex m_alarmLock;  // the alarm streams; held while their callbacks run
  std::map<int, AlarmStream> m_alarms;

  std::mutex m_talkLock;  // the talk session; held while its callback runs
  uint32_t m_talkId = 0;
  QV_TalkCallback m_talkCallback = nullptr;
  void* m_talkUser = nullptr;

  std::mutex m_playbackLock;  // the playback table
  std::map<int, std::shared_ptr<Playback>> m_playbacks;

  std::mutex m_downloadLock;  // the clip download
  QV_FileCallback m_fileCallback = nullptr;
  void* m_fileUser = nullptr;
  uint32_t m_downloadStream = 0;
  uint32_t m_downloadEnded = 0;
  bool m_downloadBusy = false;
};

}  // namespace qvnet
