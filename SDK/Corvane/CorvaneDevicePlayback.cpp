// Playback by file and by time, and the clip download of a KLW device. Playback units are
// re-assembled like live ones; the download writes the clip's bytes to the local file.
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>

#include "SDK/Corvane/CorvaneConstants.h"
#include "SDK/Corvane/CorvaneDevice.h"
#include "SDK/Corvane/CorvaneMaps.h"
#include "SDK/Corvane/H264SpsSize.h"

namespace {

// Progress is 64-bit in the library but int in the callback: 3000000000 becomes 2147483647 and a
// negative value becomes 0.
int Clamp(int64_t v) { return v > INT_MAX ? INT_MAX : v < 0 ? 0 : static_cast<int>(v); }

// Playback units carry no timestamp; their arrival time stands in for it.
uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

}  // namespace

int CCorvaneDevice::PlaybackByRecordFile(const KD_Record_Result_Info& record, PlaybackPosCallback position,
                                         StreamDataCallback data, void* user) {
  QV_TIME_BLOCK block = corvane::TimeBlock(record.Channel, record.StartTime, record.EndTime);
  // Only the byte for the record's kind is set, pictures or recordings; the other stays as
  // TimeBlock made it.
  if (record.bPicture) {
    block.pictureType = corvane::PictureTypeByte(record.RecordType);
  } else {
    block.recordType = corvane::RecordTypeByte(record.RecordType);
  }
  return StartPlayback(block, position, data, user);
}

int CCorvaneDevice::PlaybackByTime(int channel, int start, int end, PlaybackPosCallback position,
                                   StreamDataCallback data, void* user) {
  QV_TIME_BLOCK block = corvane::TimeBlock(channel, start, end);
  // There is no record to take a type from, so both type bytes get a fixed value, unlike in
  // PlaybackByRecordFile.
  block.recordType = 3;
  block.pictureType = 3;
  return StartPlayback(block, position, data, user);
}

int CCorvaneDevice::StartPlayback(const QV_TIME_BLOCK& block, PlaybackPosCallback position, StreamDataCallback data,
                                  void* user) {
  // Without a data callback a playback could only pretend to play.
  if (!data) return 0;
  int playback = 0;
  if (QV_NET_PlayBackByTime(&playback, m_handle, &block) != 0) return 0;
  {
    auto stream = std::make_unique<CCorvaneStream>(playback, corvane::kPlaybackDataType, data, user);
    // Set before the stream goes into the map, because from then on OnPlayback may use it.
    stream->positionCallback = position;
    std::lock_guard<std::mutex> lock(m_streamLock);
    // Live streams and playbacks share this map. The entry must exist before the data callback is
    // set below, or the first units would find no stream and be lost.
    m_streams[playback] = std::move(stream);
  }
  if (QV_NET_SetPlayBackDataCallBack(playback, this, &CCorvaneDevice::OnPlayback) != 0) {
    // Without its data callback the playback is no use, so it is stopped and its entry removed
    // before 0 is returned.
    QV_NET_StopPlayBack(playback);
    ForgetPlayback(playback);
    return 0;
  }
  return playback;
}

bool CCorvaneDevice::ForgetPlayback(int playback) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  return m_streams.erase(playback) > 0;
}

void CCorvaneDevice::OnPlayback(int playback, int type, const uint8_t* buffer, int length, void* device) {
  CCorvaneDevice* self = static_cast<CCorvaneDevice*>(device);
  if (!self || !buffer) return;
  // Held through the callbacks below, so ForgetPlayback can't destroy the stream while it is in
  // use. For the same reason a position callback must not call ForgetPlayback or start another
  // playback on this device: the mutex isn't recursive.
  std::lock_guard<std::mutex> lock(self->m_streamLock);
  auto it = self->m_streams.find(playback);
  if (it == self->m_streams.end()) return;
  CCorvaneStream& stream = *it->second;
  if (type == QV_PLAYBACK_DATA) {
    int width = 0, height = 0;
    // Playback units come without a picture size, so it is read from the SPS, past the 4-byte
    // start code. Units that don't parse as an SPS leave the stored size alone, and later chunks
    // use the size last found.
    if (length > 4 && ParseSpsSize(buffer + 4, static_cast<size_t>(length - 4), &width, &height)) {
      stream.SetPictureSize(width, height);
    }
    stream.OnChunk(buffer, length, stream.Width(), stream.Height(), NowMs());
  } else if (type == QV_PLAYBACK_POSITION && length >= static_cast<int>(sizeof(QV_POSITION)) &&
             stream.positionCallback) {
    QV_POSITION pos;
    std::memcpy(&pos, buffer, sizeof(pos));
    stream.positionCallback(playback, Clamp(pos.total), Clamp(pos.done), stream.User());
  } else if (type == QV_PLAYBACK_END && stream.positionCallback) {
    // The end is reported as done = kQelvPosFinished with a total of 0, so the receiver must test
    // for that value before working out a percentage.
    stream.positionCallback(playback, 0, kQelvPosFinished, stream.User());
  }
}

int CCorvaneDevice::DownLoadByRecordFile(const KD_Record_Result_Info& record, const char* localFile,
                                         PlaybackPosCallback position, void* user) {
  if (!localFile || !*localFile) return 0;
  {
    std::lock_guard<std::mutex> lock(m_downloadLock);
    // The download handle is the login handle: one download per device at a time.
    if (m_downloadFile) return 0;
    // An open file also marks the download as running. It is set under the lock, so of two calls
    // at once only one gets past the check above.
    m_downloadFile = std::fopen(localFile, "wb");
    if (!m_downloadFile) return 0;
    m_downloadPosition = position;
    m_downloadUser = user;
    m_downloadTotal = 0;
  }
  // Set before the clip is requested, so the first bytes already have a receiver. The file is open
  // by now, as OnFileData drops data without one.
  QV_NET_SetFileDataCallBackVMS(m_handle, this, &CCorvaneDevice::OnFileData);
  QV_CLIP_BLOCK block;
  std::memset(&block, 0, sizeof(block));
  // The last byte isn't copied and stays zero from the memset, so the name is terminated even if
  // the record's name fills the field.
  std::memcpy(block.fileName, record.FileName, sizeof(block.fileName) - 1);
  block.packetSize = corvane::kClipPacketSize;
  // Here 0 means failure, the reverse of the library's login, stream and playback calls in this
  // class.
  if (QV_NET_VodDownloadClipVMS(m_handle, &block) == 0) {
    // The file is closed before it is deleted, which also frees the device for another download.
    CloseDownload();
    std::remove(localFile);
    return 0;
  }
  return m_handle;
}

bool CCorvaneDevice::StopDownLoad() {
  // Called without m_downloadLock, which OnFileData takes on the library's thread. Data that still
  // arrives after the close finds no file and is dropped.
  QV_NET_StopDownLoadVideoFile(m_handle);
  CloseDownload();
  return true;
}

void CCorvaneDevice::CloseDownload() {
  std::lock_guard<std::mutex> lock(m_downloadLock);
  // The file may already have been closed by OnFileData at the end or after a failed write. The
  // null check makes a repeated close harmless, and the destructor relies on that too.
  if (m_downloadFile) std::fclose(m_downloadFile);
  m_downloadFile = nullptr;
}

void CCorvaneDevice::OnFileData(int login, int type, const uint8_t* buffer, int length, void* device) {
  CCorvaneDevice* self = static_cast<CCorvaneDevice*>(device);
  if (!self) return;
  std::lock_guard<std::mutex> lock(self->m_downloadLock);
  if (!self->m_downloadFile) return;
  // The position callback is called below with m_downloadLock held, so it must not call
  // StopDownLoad or start a new download on this device.
  PlaybackPosCallback position = self->m_downloadPosition;
  void* user = self->m_downloadUser;
  if (type == QV_PLAYBACK_DATA && buffer && length > 0) {
    // A short write, as on a full disk, ends the download on this side: the file is closed, the
    // failure is reported once, and later data is dropped by the check above. The partial file
    // stays on disk.
    if (std::fwrite(buffer, 1, static_cast<size_t>(length), self->m_downloadFile) != static_cast<size_t>(length)) {
      std::fclose(self->m_downloadFile);
      self->m_downloadFile = nullptr;
      if (position) position(login, Clamp(self->m_downloadTotal), kQelvPosWriteFailed, user);
    }
  } else if (type == QV_PLAYBACK_POSITION && buffer && length >= static_cast<int>(sizeof(QV_POSITION))) {
    QV_POSITION pos;
    std::memcpy(&pos, buffer, sizeof(pos));
    // Kept because the end and failure reports carry no total of their own. It is 0 until the
    // first position message.
    self->m_downloadTotal = pos.total;
    if (position) position(login, Clamp(pos.total), Clamp(pos.done), user);
  } else if (type == QV_PLAYBACK_END) {
    // fwrite buffers, so the last bytes may reach the disk only in fclose. Its result decides
    // whether the clip is reported as finished or as a failed write.
    const bool flushed = std::fclose(self->m_downloadFile) == 0;
    self->m_downloadFile = nullptr;
    if (position) position(login, Clamp(self->m_downloadTotal), flushed ? kQelvPosFinished : kQelvPosWriteFailed, user);
  }
}
