/*
 * Runs one live stream by tying together a pool port, the decode channel behind that port and the
 * adapter's stream handle. OpenVideo takes the port, prepares the channel and starts the adapter
 * last; the adapter's callback then feeds data to the channel through OnRealData. CloseVideo
 * undoes this when the last window goes. The channel is never stored but looked up from m_port on
 * each use, and a stream handle of 0 means that no stream is running. Sound, colour, recording and
 * zoom calls are passed on to the channel.
 */
#include "app/media/RealPlaySession.h"

#include <QDateTime>
#include <QDir>

#include <ctime>

#include "app/core/DataCenter.h"
#include "app/core/util/DebugPrint.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/DecodePassword.h"
#include "app/media/MediaConstants.h"
#include "app/media/RecordFileName.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"

namespace media {

LiveSessionEnv LiveSessionEnv::Program() {
  LiveSessionEnv env;
  env.pool = CDecodeChannelPool::GetInstance();
  env.center = CDataCenter::GetInstance();
  // The manager is fetched at each lookup, whereas the pool and data-center pointers are taken
  // once, when the environment is built.
  env.adapter = [](int protocolId) { return CSdkManager::GetInstance()->GetNetSdk(protocolId); };
  return env;
}

}  // namespace media

namespace {

// Releases a data-center device reference at scope end.
struct DeviceRef {
  // Null when the device was not found; there is then no reference to give back.
  DEVICE_INFO* device;
  ~DeviceRef() {
    if (device != nullptr) device->Release();
  }
};

}  // namespace

CRealPlaySession::CRealPlaySession(int deviceId, int channel, media::LiveSessionEnv env)
    : m_deviceId(deviceId), m_channel(channel), m_env(std::move(env)) {}

CRealPlaySession::~CRealPlaySession() {
  // The adapter holds `this` as its callback argument, so a running stream has to be stopped
  // before the session goes. Null closes it for all windows at once.
  if (m_streamHandle != 0) CloseVideo(nullptr);
}

// Returns to the state before OpenVideo, stream type included, so SetStreamType has to be called
// again before a reopen. The record name, folder and times are kept and stay readable after
// closing.
void CRealPlaySession::Reset() {
  m_streamHandle = 0;
  m_streamType = 0;
  m_recording = false;
  m_protocolId = 0;
  m_loginHandle = 0;
  m_port = -1;
}

int32_t CRealPlaySession::Now() const {
  return static_cast<int32_t>(m_env.now ? m_env.now() : std::time(nullptr));
}

CDecodeChannel* CRealPlaySession::Channel() const { return m_env.pool->GetChannel(m_port); }

CDecodeChannel* CRealPlaySession::OpenChannel() const {
  CDecodeChannel* channel = Channel();
  return channel != nullptr && channel->IsOpened() ? channel : nullptr;
}

int CRealPlaySession::OpenVideo(void* window, uintptr_t nativeWindow) {
  int port = -1;
  if (m_env.pool->GetFreePort(&port) != 0) return media::kOpenVideoFailed;
  // Stored before anything else because Channel() and the data callback find the decode channel
  // through it.
  m_port = port;
  DeviceRef device{m_env.center->FindDevice(m_deviceId)};
  if (device.device == nullptr) return media::kOpenVideoFailed;
  m_protocolId = device.device->DevFac;
  m_loginHandle = device.device->LoginHandle;

  CNetSdkInterface* adapter = m_env.adapter(m_protocolId);
  CDecodeChannel* channel = Channel();
  if (adapter == nullptr || channel == nullptr) return media::kOpenVideoFailed;
  channel->AddWindow(window, nativeWindow);
  // Kept apart from the StartPlay result: the failure branch closes the stream only if it was
  // really opened.
  const bool opened = channel->OpenStream(m_protocolId, true);
  if (!opened || !channel->StartPlay(nativeWindow)) {
    // Nothing of a failed open stays registered.
    channel->RemoveWindow(window, 0);
    if (opened) channel->CloseStream();
    return media::kOpenVideoFailed;
  }
  // A refusal that names no error is still a failure.
  int error = media::kOpenVideoFailed;
  // Started last, as data can arrive on the adapter's thread before this call returns; by then the
  // port is set and the channel is open and playing.
  const int handle = adapter->Qelv_StartRealPlay(m_loginHandle, m_channel, m_streamType, 0,
                                                 &CRealPlaySession::RealDataCallback, this, &error);
  if (handle == 0) {
    channel->CloseStream();
    channel->StopPlay();
    return error != 0 ? error : media::kOpenVideoFailed;
  }
  DebugPrint("OpenVideo+++++++++++++++++++++++++++++++++++++++++++++++++ %d\n", handle);
  m_streamHandle = handle;
  // Counterpart of the SetPortFree(m_port, 1) in CloseVideo; reached only once the adapter has
  // given a handle.
  m_env.pool->SetPortFree(m_port, 0);
  return 0;
}

void CRealPlaySession::AddWindow(void* window, uintptr_t nativeWindow) {
  // Adds a further viewer to a stream that is already open; without one the call does nothing.
  if (CDecodeChannel* channel = OpenChannel()) channel->AddWindow(window, nativeWindow);
}

void CRealPlaySession::StopStream(CDecodeChannel* channel, bool removeAll) {
  CNetSdkInterface* adapter = m_env.adapter(m_protocolId);
  if (adapter == nullptr) return;
  // The feed is stopped before the channel, so that the channel is not shut down while the adapter
  // is still delivering into it.
  adapter->Qelv_StopRealPlay(m_streamHandle, m_loginHandle, m_channel);
  if (channel == nullptr) return;
  channel->StopPlay();
  channel->CloseStream();
  if (removeAll) channel->RemoveAllWindows();
}

// With a window given, only that viewer leaves. For two windows the first call returns 1 and the
// stream runs on; the second finds none left, stops the stream, frees the port and returns 0. A
// null window closes the stream whatever the number of viewers.
int CRealPlaySession::CloseVideo(void* window) {
  DebugPrint("CloseVideo----------------------%d\n", m_streamHandle);
  CDecodeChannel* channel = Channel();
  if (window != nullptr) {
    if (channel == nullptr) return 0;
    const int left = channel->RemoveWindow(window, 0);
    if (left > 0) return left;
    // No windows to drop here: the last one was removed just above.
    StopStream(channel, false);
  } else {
    StopStream(channel, true);
  }
  // A session that never took a port frees none.
  if (m_port >= 0 && m_streamHandle != 0) m_env.pool->SetPortFree(m_port, 1);
  // Has to come last, because the stop and the port release above still read the handles and the
  // port that it clears.
  Reset();
  return 0;
}

// Either window may be null, which makes this a plain removal or a plain addition. Unlike
// CloseVideo, it leaves the stream running even if no window remains.
void CRealPlaySession::ReplaceWindow(void* oldWindow, void* newWindow) {
  CDecodeChannel* channel = OpenChannel();
  if (channel == nullptr) return;
  if (oldWindow != nullptr) channel->RemoveWindow(oldWindow, 0);
  if (newWindow != nullptr) channel->AddWindow(newWindow, 0);
}

int CRealPlaySession::GetWindowCount() {
  CDecodeChannel* channel = Channel();
  return channel == nullptr ? 0 : channel->GetWindowCount();
}

bool CRealPlaySession::HasWindow(void* window) {
  CDecodeChannel* channel = Channel();
  return channel != nullptr && channel->HasWindow(window);
}

bool CRealPlaySession::OpenSound(bool noSend) {
  CDecodeChannel* channel = Channel();
  if (channel == nullptr || !channel->PlaySound()) return false;
  // Playback alone decides the result when `noSend` is set or the protocol is not 0. For protocol
  // 0 the adapter must also agree to send audio.
  if (noSend || m_protocolId != 0) return true;
  CNetSdkInterface* adapter = m_env.adapter(m_protocolId);
  return adapter != nullptr && adapter->QELV_AudioEnableSend(m_streamHandle, true);
}

bool CRealPlaySession::CloseSound() {
  // Mirrors the protocol 0 branch of OpenSound; every other protocol gets false.
  if (m_protocolId != 0) return false;
  CNetSdkInterface* adapter = m_env.adapter(m_protocolId);
  return adapter != nullptr && adapter->QELV_AudioEnableSend(m_streamHandle, false);
}

bool CRealPlaySession::SetVolume(int level) {
  CDecodeChannel* channel = Channel();
  return channel != nullptr && channel->SetVolume(level * media::kVolumeStep);
}

bool CRealPlaySession::GetVolume(int* level) {
  CDecodeChannel* channel = Channel();
  if (channel == nullptr) return false;
  // Scales the channel's volume back to levels. The division rounds down, so results below
  // kVolumeLevels are raised by one, while full volume already gives kVolumeLevels and is not
  // pushed past it.
  int value = channel->GetVolume() * media::kVolumeLevels / media::kVolumeMax;
  if (value <= media::kVolumeLevels - 1) ++value;
  *level = value;
  return true;
}

bool CRealPlaySession::SetColor(int brightness, int contrast, int saturation, int hue) {
  CDecodeChannel* channel = OpenChannel();
  return channel != nullptr && channel->SetColor(brightness, contrast, saturation, hue);
}

bool CRealPlaySession::GetColor(int* brightness, int* contrast, int* saturation, int* hue) {
  CDecodeChannel* channel = OpenChannel();
  return channel != nullptr && channel->GetColor(brightness, contrast, saturation, hue);
}

bool CRealPlaySession::CatchPic(const char* file, int pictureType) {
  CDecodeChannel* channel = OpenChannel();
  return channel != nullptr && channel->CatchPic(file, pictureType);
}

bool CRealPlaySession::StartRecord(int recordType) {
  // -1 keeps the type of the previous call, or 0 if none was ever given.
  if (recordType != -1) m_recordType = recordType;
  const QDateTime now = QDateTime::currentDateTime();
  STORAGE_CONFIG storage;
  // Read at each start, so a changed recording path applies from the next recording on.
  m_env.center->GetStorageConfig(&storage);
  m_recordFolder = storage.strManualRecordPath;
  QDir().mkpath(m_recordFolder);
  DeviceRef device{m_env.center->FindDevice(m_deviceId)};
  if (device.device == nullptr) return false;
  CDecodeChannel* channel = Channel();
  if (channel == nullptr) return false;
  const QString name = media::RecordFileName(m_protocolId, QString::fromUtf8(device.device->DevName), m_channel,
                                             now, m_recordType);
  // Held in a named variable so that the pointer from constData() stays valid during the call
  // below.
  const QByteArray path = (m_recordFolder + QLatin1Char('/') + name).toUtf8();
  m_recording = channel->StartDataRecord(path.constData(), m_recordType);
  // A failed start leaves the name and start time of the previous recording in place.
  if (m_recording) {
    m_recordFileName = name;
    m_recordStart = Now();
  }
  return m_recording;
}

bool CRealPlaySession::StopRecord() {
  // The flag and the stop time are set even if the channel is gone or refuses to stop.
  m_recording = false;
  m_recordStop = Now();
  CDecodeChannel* channel = Channel();
  return channel != nullptr && channel->StopDataRecord();
}

bool CRealPlaySession::DrawRectangle(void* window, const QPoint& corner1, const QPoint& corner2) {
  CDecodeChannel* channel = OpenChannel();
  // The channel reports success as 0, which is turned into true here.
  return channel != nullptr && channel->DrawRectangle(window, corner1, corner2) == 0;
}

bool CRealPlaySession::SetZoomRegion(void* window, const QPoint& corner1, const QPoint& corner2, bool on) {
  CDecodeChannel* channel = OpenChannel();
  return channel != nullptr && channel->SetZoomRegion(window, corner1, corner2, on) == 0;
}

bool CRealPlaySession::SetDecodePassword(int mode, const char* password, void* window, uintptr_t nativeWindow) {
  // Uses Channel(), not OpenChannel(), so a password can be applied while no stream is open. The
  // result says only that a channel exists, not that the password fits.
  CDecodeChannel* channel = Channel();
  if (channel == nullptr) return false;
  media::ApplyDecodePassword(channel, mode, password, window, nativeWindow, true);
  return true;
}

int CRealPlaySession::RealDataCallback(int, int dataType, const void* data, int length, void* user) {
  // A static function because the adapter takes a plain function pointer; `user` is the session
  // passed to Qelv_StartRealPlay.
  if (user == nullptr) return 0;
  return static_cast<CRealPlaySession*>(user)->OnRealData(dataType, static_cast<const unsigned char*>(data), length);
}

int CRealPlaySession::OnRealData(int dataType, const unsigned char* data, int length) {
  CDecodeChannel* channel = Channel();
  // Without a channel the data is dropped and 1 is returned, as for accepted data; 0 comes back
  // only when InputData refuses it.
  return channel == nullptr ? 1 : channel->InputData(data, length, dataType) ? 1 : 0;
}
