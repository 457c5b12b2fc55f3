// Live streams and the routing of the library's stream data to the stream objects.
#include "SDK/Dunmar/DunmarAdapter.h"
#include "SDK/Dunmar/DunmarMaps.h"

int CDunmarAdapter::StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                                  void* user, int* error) {
  int libraryType = 0;
  int libraryChannel = 0;
  dunmar::MapStreamType(streamType, channel, &libraryType, &libraryChannel);
  const int handle = SKNET_RealPlay(login, libraryChannel, reserved, libraryType);
  if (handle <= 0) return handle;
  if (!SKNET_SetRealDataCallback(handle, &CDunmarAdapter::OnStreamData, this)) {
    // The library stream would run on without anyone to take its data.
    SKNET_StopRealPlay(handle);
    if (error) *error = kQelvErrorStreamOpen;
    return 0;
  }
  std::unique_ptr<CDunmarStream> stream = NewStream();
  stream->SetCallbacks(callback, nullptr, user);
  AddStream(handle, std::move(stream));
  return handle;
}

int CDunmarAdapter::StopRealPlay(int live) {
  SKNET_SetRealDataCallback(live, nullptr, nullptr);
  const int result = SKNET_StopRealPlay(live);
  if (result) TakeStream(live);
  return result;
}

int CDunmarAdapter::OnStreamData(int handle, int, const uint8_t* buffer, int length, void* user) {
  auto* self = static_cast<CDunmarAdapter*>(user);
  std::lock_guard<std::mutex> lock(self->m_streamLock);
  auto it = self->m_streams.find(handle);
  if (it != self->m_streams.end()) it->second->InputData(handle, buffer, length);
  return 1;
}

int CDunmarAdapter::StartStream(std::unique_ptr<CDunmarStream> stream, const std::function<int()>& start,
                                const std::function<bool()>& ready) {
  int handle = 0;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    handle = start();
    if (handle <= 0) return 0;
    if (!ready || ready()) {
      m_streams[handle] = std::move(stream);
      return handle;
    }
  }
  // The playback could not be set up (its file did not open): stop what the library started,
  // outside the lock that its data callback takes, and report the failure.
  SKNET_StopPlayBack(handle);
  stream->StopRecordFile();
  return 0;
}

void CDunmarAdapter::AddStream(int handle, std::unique_ptr<CDunmarStream> stream) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  m_streams[handle] = std::move(stream);
}

std::unique_ptr<CDunmarStream> CDunmarAdapter::TakeStream(int handle) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  auto it = m_streams.find(handle);
  if (it == m_streams.end()) return nullptr;
  std::unique_ptr<CDunmarStream> stream = std::move(it->second);
  m_streams.erase(it);
  return stream;
}

std::unique_ptr<CDunmarStream> CDunmarAdapter::NewStream() { return std::make_unique<CDunmarStream>(); }
