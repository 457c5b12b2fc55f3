// Live streams and talk. Stream data is passed on as the library delivers it, data type and
// bytes unchanged, under the adapter handle of the stream.
#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/Brisel/BriselConstants.h"

int CBriselAdapter::StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                                  void* user, int* error) {
  const int vendorLogin = m_handles.ToVendor(login);
  if (vendorLogin == -1) return 0;
  const int subStream = streamType == 2 || streamType == 3 || streamType == 4 ? 1 : 0;
  const unsigned int stream = GTNET_RealPlay(vendorLogin, channel, reserved, subStream);
  if (stream == 0) {
    if (error) *error = kQelvErrorStreamOpen;
    return 0;
  }
  const int handle = m_handles.Allocate();
  if (handle == 0) {
    // No slot for it: the library's stream is stopped again instead of being left running.
    GTNET_StopRealPlay(stream);
    if (error) *error = kQelvErrorStreamOpen;
    return 0;
  }
  m_handles.Map(static_cast<int>(stream), handle);
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    m_lives[stream] = BriselLiveEntry{callback, user, handle};
  }
  GTNET_SetRealDataCallback(stream, &CBriselAdapter::OnStreamData, this, 0);
  return handle;
}

bool CBriselAdapter::StopRealPlay(int live) {
  const int vendor = m_handles.ToVendor(live);
  if (vendor == -1) return false;
  const unsigned int stream = static_cast<unsigned int>(vendor);
  // The library returns from the stop only when its data callback no longer runs for it.
  if (GTNET_StopRealPlay(stream) == 0) return false;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    m_lives.erase(stream);
  }
  m_handles.Free(live);
  m_handles.Unmap(live);
  return true;
}

void CBriselAdapter::OnStreamData(unsigned int stream, int dataType, const uint8_t* buffer, int length, void* user) {
  auto* self = static_cast<CBriselAdapter*>(user);
  if (!self) return;
  BriselLiveEntry entry;
  {
    std::lock_guard<std::mutex> lock(self->m_streamLock);
    auto it = self->m_lives.find(stream);
    if (it == self->m_lives.end()) return;
    entry = it->second;
  }
  if (entry.callback) entry.callback(entry.handle, dataType, buffer, length, entry.user);
}

int CBriselAdapter::StartTalk(int login, TalkDataCallback callback, void* user) {
  const int vendor = m_handles.ToVendor(login);
  if (vendor == -1) return 0;
  return GTNET_StartTalk(vendor, callback, user, 0, brisel::kTalkCodec);
}

bool CBriselAdapter::StopTalk(int talk) { return GTNET_StopTalk(talk) != 0; }
