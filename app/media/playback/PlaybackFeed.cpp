// What reaches a running session from the adapter's threads, and the progress loop.
#include "app/media/playback/PlaybackSession.h"

#include "SDK/include/AdapterInterface.h"
#include "app/core/util/DebugPrint.h"
#include "app/media/DecodeChannel.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/media/playback/PlaybackProgress.h"

// Static entry for the adapter's position reports: `user` carries the session, and a null one
// drops the report.
void CPlaybackSession::PosCallback(int, int total, int done, void* user) {
  if (user != nullptr) static_cast<CPlaybackSession*>(user)->OnDownloadPos(total, done);
}

int CPlaybackSession::DataCallback(int, int dataType, const void* data, int length, void* user) {
  if (user == nullptr) return 0;
  return static_cast<CPlaybackSession*>(user)->OnPlaybackData(dataType, static_cast<const unsigned char*>(data),
                                                              length);
}

// Takes positions for downloads and playbacks alike, but a playback passes on only its finish from
// here; its running progress comes from frame times in GetProgress. The data time is stamped
// before anything else, so even a failed write counts as a sign of life for CheckStall.
void CPlaybackSession::OnDownloadPos(int total, int done) {
  if (m_listener == nullptr) return;
  m_lastDataTime = static_cast<uint32_t>(m_env.clock.now());
  if (done == kQelvPosWriteFailed) {
    // The local file cannot be written: that is a stalled download, said once, and no position.
    if (!m_writeFailReported.exchange(true)) Report(media::kEventDownloadStalled, 0);
    return;
  }
  // Negative counts become 0 before they are stored unsigned; a stored total of 0 keeps CheckStall
  // from giving a verdict.
  m_total = total > 0 ? static_cast<uint32_t>(total) : 0u;
  m_done = done > 0 ? static_cast<uint32_t>(done) : 0u;
  const int value = media::PositionPermille(total, done);
  if (value < 0) return;
  // On the finish `done` is a marker and not a count, so the stored one is set to the total. A
  // data time of 0 then switches CheckStall off, so the progress loop does not judge a completed
  // download as stalled 30 seconds later.
  if (value == media::kProgressFinished) {
    m_done = m_total.load();
    m_lastDataTime = 0;
  }
  const int mode = m_mode.load();
  const bool download = mode == media::kModeDownloadFile || mode == media::kModeDownloadTime;
  if (!download && value != media::kProgressFinished) return;
  DebugPrint("-----download-pose callback----%d downsize %d totalsize %d", value, done, total);
  if (value == media::kProgressFinished) {
    // The end is reported once, whether it comes from here or from the progress loop.
    if (m_endReported.exchange(true) && !download) return;
  }
  m_lastPermille = value;
  Report(media::kEventProgress, value);
}

// Returns 1 only when an open window channel took the data. Download data refreshes the data time,
// which holds off the stall check, but is not decoded and gives 0.
int CPlaybackSession::OnPlaybackData(int dataType, const unsigned char* data, int length) {
  m_lastDataTime = static_cast<uint32_t>(m_env.clock.now());
  const int mode = m_mode.load();
  if (mode != media::kModePlayFile && mode != media::kModePlayTime) return 0;
  CDecodeChannel* channel = WindowChannel();
  if (channel == nullptr || !channel->IsOpened()) return 0;
  return channel->InputData(data, length, dataType) ? 1 : 0;
}

// False means there is nothing to report: no open channel, no usable frame time, no valid range,
// or an end that OnDownloadPos has already claimed. The exchange on m_endReported is atomic, so
// when both threads see the end of a playback only one of them reports it.
bool CPlaybackSession::GetProgress(int* value, uint32_t now) {
  CDecodeChannel* channel = WindowChannel();
  if (channel == nullptr || !channel->IsOpened()) return false;
  int32_t fields[media::kFrameTimeFields] = {};
  int returned = 0;
  if (!channel->QueryInfo(media::kQueryFrameTime, reinterpret_cast<char*>(fields), sizeof fields, &returned))
    return false;
  uint32_t frameTime = 0;
  if (!media::FrameTimeSeconds(fields, &frameTime)) return false;
  // Worked out as if the end were still open; the claim below makes the end report once.
  bool isEnd = false;
  if (!media::PlaybackProgress(m_mode.load(), frameTime, now, m_lastDataTime.load(), m_rangeStart.load(),
                               m_rangeEnd.load(), &isEnd, value))
    return false;
  return !isEnd || !m_endReported.exchange(true);
}

// One round of the progress loop. True comes back only after a playback report, and RunProgress
// then calls again at once; that call stops at the one-second limit and the loop goes to wait.
// Downloads return false even after a stall report, as their normal progress arrives through
// OnDownloadPos.
bool CPlaybackSession::ProgressPass() {
  const int handle = m_handle.load();
  if (handle == 0 || m_listener == nullptr) return false;
  const int64_t now = m_env.clock.now();
  if (now - m_lastReport.load() < media::kReportSeconds) return false;
  const int mode = m_mode.load();
  const bool download = mode == media::kModeDownloadFile || mode == media::kModeDownloadTime;
  const media::StallVerdict stall = media::CheckStall(static_cast<uint32_t>(now), m_lastDataTime.load(),
                                                      m_total.load(), m_done.load(), m_lastPermille.load());
  if (download && stall != media::StallVerdict::kNone) {
    if (stall == media::StallVerdict::kFinished)
      Report(media::kEventProgress, media::kProgressFinished);
    else
      Report(media::kEventDownloadStalled, 0);
    m_lastReport = now;
  }
  if (download || m_paused.load()) return false;
  int value = 0;
  if (!GetProgress(&value, static_cast<uint32_t>(now))) return false;
  Report(media::kEventProgress, value);
  m_lastReport = now;
  return true;
}
