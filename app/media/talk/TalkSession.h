#pragma once
// One two-way audio link with one device: microphone blocks captured through the protocol's
// player library are framed and sent to the device, the device's audio is played on a talk
// port. Started and stopped on the talk module's thread; the capture callback runs on the
// player's capture thread and the device-audio callback on the adapter's thread, and both read
// only what stays fixed while the talk handle is set.
#include <atomic>
#include <memory>

#include "app/core/records/DeviceRecords.h"
#include "app/media/RealPlaySession.h"

class CNetSdkInterface;

class CTalkSession {
 public:
  explicit CTalkSession(media::LiveSessionEnv env = media::LiveSessionEnv::Program());
  ~CTalkSession();
  CTalkSession(const CTalkSession&) = delete;
  CTalkSession& operator=(const CTalkSession&) = delete;

  void SetAudioType(int audioType) { m_audioType = audioType; }
  void SetDeviceId(int deviceId) { m_deviceId = deviceId; }
  int AudioType() const { return m_audioType; }
  int DeviceId() const { return m_deviceId; }
  int TalkHandle() const { return m_talkHandle.load(); }
  int TalkPort() const { return m_talkPort; }

  // True when capture, talk playback and the adapter's talk all run; what a failing step found
  // opened is closed again.
  bool StartTalk();
  // Closes capture and talk playback and ends the adapter's talk; always true.
  bool StopTalk();

  static void CaptureCallback(char* block, int length, void* user);
  static void DeviceAudioCallback(int talkHandle, const void* data, int length, int dataType, void* user);
  void OnCaptureData(const unsigned char* block, int length);
  void OnTalkData(int talkHandle, const unsigned char* data, int length, int dataType);

 private:
  int m_audioType;
  int m_deviceId = 0;
  // Written last at a start and first at a stop: the callbacks act only while it is set.
  std::atomic<int> m_talkHandle{0};
  int m_talkPort;
  DEVICE_INFO m_device;
  std::unique_ptr<unsigned char[]> m_sendBuffer;  // capture thread only
  int m_sampleRate = 0;
  int m_bitsPerSample = 0;
  CNetSdkInterface* m_adapter = nullptr;
  media::LiveSessionEnv m_env;
};
