/*
 * Runs two-way talk with one device. Captured blocks arrive in OnCaptureData, become frames and go
 * to the adapter, while the device's audio arrives in OnTalkData and goes to the pool's talk port.
 * m_talkHandle gates both directions: while it is 0, data is dropped. StartTalk sets it last and
 * StopTalk clears it first.
 */
#include "app/media/talk/TalkSession.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/talk/TalkConstants.h"
#include "app/media/talk/TalkFrame.h"
#include "app/sdk/NetSdkInterface.h"
#include "SDK/include/AdapterInterface.h"

CTalkSession::CTalkSession(media::LiveSessionEnv env)
    : m_audioType(media::kTalkDefaultAudioType), m_talkPort(media::kTalkPortType0), m_env(std::move(env)) {}

// The callbacks carry this object as their user pointer, so a running talk is ended before it
// goes.
CTalkSession::~CTalkSession() { StopTalk(); }

// Opens the microphone, then the talk port, then the adapter's talk. Each failure closes what was
// opened before it, so false leaves no audio open.
bool CTalkSession::StartTalk() {
  DEVICE_INFO* device = m_env.center->FindDevice(m_deviceId);
  if (device == nullptr) return false;
  // The device reference is released on every path below.
  struct Release {
    DEVICE_INFO* device;
    ~Release() { device->Release(); }
  } release{device};
  // The session works from its own copy of the record, so the stop and the audio callbacks need no
  // device lookup.
  m_env.center->EditDevice(m_deviceId, [this](DEVICE_INFO& record) { m_device = record; });

  const int protocolId = m_device.DevFac;
  CNetSdkInterface* adapter = m_env.adapter(protocolId);
  TALK_AUDIO_FORMAT format{};
  if (adapter == nullptr || m_env.center->GetDeviceState(m_deviceId) != core::kDeviceOnline ||
      m_env.center->GetTalkAudioCap(m_deviceId, m_audioType, &format) != 0)
    return false;

  const media::TalkAudioLayout layout = media::TalkLayoutOf(m_audioType);
  // The bit depth comes from the device's talk format. It goes into the capture request and later
  // picks the PCM codec in BuildTalkFrame.
  m_bitsPerSample = format.BitsPerSample;
  m_sampleRate = format.SampleRate;
  m_adapter = adapter;
  if (!m_env.pool->OpenAudioRecord(&CTalkSession::CaptureCallback, m_bitsPerSample, m_sampleRate,
                                   layout.captureBlock, 0, this, protocolId))
    return false;
  m_talkPort = layout.talkPort;
  if (!m_env.pool->OpenTalkPlayback(m_talkPort, protocolId)) {
    m_env.pool->CloseAudioRecord(protocolId);
    return false;
  }
  const int handle = adapter->Qelv_StartTalk(m_device.LoginHandle, &format, &CTalkSession::DeviceAudioCallback, this);
  if (handle == 0) {
    m_env.pool->CloseTalkPlayback(m_talkPort, protocolId);
    m_env.pool->CloseAudioRecord(protocolId);
    return false;
  }
  // Capture is already open by now, but blocks that came earlier saw 0 and were dropped. The
  // adapter, port and bit depth are set before this store because the callbacks use them once the
  // handle is visible.
  m_talkHandle.store(handle);
  return true;
}

bool CTalkSession::StopTalk() {
  // The exchange lets only one of two overlapping stops see the handle, so audio and talk are
  // closed once. With no talk running, the call still returns true.
  const int handle = m_talkHandle.exchange(0);
  if (handle != 0) {
    const int protocolId = m_device.DevFac;
    m_env.pool->CloseAudioRecord(protocolId);
    m_env.pool->CloseTalkPlayback(m_talkPort, protocolId);
    m_adapter->Qelv_StopTalk(handle, 0);
  }
  // Cleared only after the closing calls, which need the protocol from this record.
  m_device.Clear();
  return true;
}

void CTalkSession::CaptureCallback(char* block, int length, void* user) {
  if (user != nullptr)
    static_cast<CTalkSession*>(user)->OnCaptureData(reinterpret_cast<const unsigned char*>(block), length);
}

void CTalkSession::DeviceAudioCallback(int talkHandle, const void* data, int length, int dataType, void* user) {
  if (user != nullptr)
    static_cast<CTalkSession*>(user)->OnTalkData(talkHandle, static_cast<const unsigned char*>(data), length,
                                                 dataType);
}

void CTalkSession::OnCaptureData(const unsigned char* block, int length) {
  const int handle = m_talkHandle.load();
  if (handle == 0 || block == nullptr) return;
  // Created at the first block and reused for every later one, so a session that never captures
  // allocates nothing.
  if (!m_sendBuffer) m_sendBuffer = std::make_unique<unsigned char[]>(media::kTalkSendBufferSize);
  const int frame = media::BuildTalkFrame(m_audioType, m_bitsPerSample, block, length, m_sendBuffer.get(),
                                          media::kTalkSendBufferSize);
  // A block too large for the send buffer is dropped rather than written past it.
  if (frame < 0) return;
  // A length of 0 is passed on too: types that encode nothing still make this call for each block.
  m_adapter->Qelv_SendTalkData(handle, reinterpret_cast<const char*>(m_sendBuffer.get()), frame);
}

void CTalkSession::OnTalkData(int talkHandle, const unsigned char* data, int length, int dataType) {
  const int handle = m_talkHandle.load();
  // The handle is compared as well, so audio still arriving for an earlier talk is not played in
  // the current one.
  if (handle == 0 || talkHandle != handle) return;
  m_env.pool->InputTalkData(m_talkPort, m_device.DevFac, data, length, dataType);
}
