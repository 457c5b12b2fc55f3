#pragma once
// How a playback session reports: progress (event 3) and a stalled download (event 7). Called on
// the session's progress thread and on the adapter's threads.

class CPlaybackSession;

class IPlaybackListener {
 public:
  virtual void OnPlaybackEvent(int event, CPlaybackSession* session, int value) = 0;

 protected:
  ~IPlaybackListener() = default;
};
