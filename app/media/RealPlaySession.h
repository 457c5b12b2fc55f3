#pragma once
// One live stream of one device channel, shown in one or more video windows: takes a live
// decode port, feeds the adapter's stream into that port's channel and starts and stops the
// adapter's stream. Driven on the real-time module's thread; the data callback runs on the
// adapter's thread and only reads the port, which changes only while the stream is stopped.
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>

class CDataCenter;
class CDecodeChannel;
class CDecodeChannelPool;
class CNetSdkInterface;

namespace media {

// What a session works with; the program's by default.
struct LiveSessionEnv {
  CDecodeChannelPool* pool = nullptr;
  CDataCenter* center = nullptr;
  std::function<CNetSdkInterface*(int protocolId)> adapter;
  // Seconds since 1970 for the record start and stop times; unset, the system clock.
  std::function<int64_t()> now;

  static LiveSessionEnv Program();
};

}  // namespace media

class CRealPlaySession {
 public:
  CRealPlaySession(int deviceId, int channel, media::LiveSessionEnv env = media::LiveSessionEnv::Program());
  ~CRealPlaySession();
  CRealPlaySession(const CRealPlaySession&) = delete;
  CRealPlaySession& operator=(const CRealPlaySession&) = delete;

  // 0, -10009 (no port, device, channel or adapter, or the stream would not open) or the
  // adapter's error for a refused live stream.
  int OpenVideo(void* window, uintptr_t nativeWindow);
  void AddWindow(void* window, uintptr_t nativeWindow);
  // The number of windows still showing the stream, or 0.
  int CloseVideo(void* window);
  void ReplaceWindow(void* oldWindow, void* newWindow);
  int GetWindowCount();
  bool HasWindow(void* window);

  bool OpenSound(bool noSend);
  bool CloseSound();
  bool SetVolume(int level);
  bool GetVolume(int* level);
  bool SetColor(int brightness, int contrast, int saturation, int hue);
  bool GetColor(int* brightness, int* contrast, int* saturation, int* hue);
  bool CatchPic(const char* file, int pictureType);
  bool StartRecord(int recordType);
  bool StopRecord();
  bool DrawRectangle(void* window, const QPoint& corner1, const QPoint& corner2);
  bool SetZoomRegion(void* window, const QPoint& corner1, const QPoint& corner2, bool on);
  bool SetDecodePassword(int mode, const char* password, void* window, uintptr_t nativeWindow);

  static int RealDataCallback(int handle, int dataType, const void* data, int length, void* user);
  int OnRealData(int dataType, const unsigned char* data, int length);

  void Reset();

  int DeviceId() const { return m_deviceId; }
  int ChannelNo() const { return m_channel; }
  int ProtocolId() const { return m_protocolId; }
  int StreamHandle() const { return m_streamHandle; }
  int Port() const { return m_port; }
  void SetStreamType(int type) { m_streamType = type; }
  bool IsRecording() const { return m_recording; }
  int32_t RecordStartTime() const { return m_recordStart; }
  int32_t RecordStopTime() const { return m_recordStop; }
  QString RecordFileName() const { return m_recordFileName; }
  QString RecordFolder() const { return m_recordFolder; }

 private:
  CDecodeChannel* Channel() const;
  // The channel when a stream is open in it, else null.
  CDecodeChannel* OpenChannel() const;
  // Stops the adapter's stream and the channel's; `removeAll` also drops every window.
  void StopStream(CDecodeChannel* channel, bool removeAll);
  int32_t Now() const;

  const int m_deviceId;
  const int m_channel;
  int m_streamHandle = 0;
  int m_streamType = 0;
  int m_port = -1;
  bool m_recording = false;
  int32_t m_recordStart = 0;
  int32_t m_recordStop = 0;
  QString m_recordFileName;
  QString m_recordFolder;
  int m_recordType = 0;
  int m_protocolId = 0;
  int m_loginHandle = 0;
  media::LiveSessionEnv m_env;
};
