#pragma once
// The process-wide registry of the video windows decoded pictures are drawn into, one window
// state per decode channel window entry. Window states are created, started, paused and
// deleted on the GUI thread through queued signals, each carrying one reference on its entry;
// frames are drawn on the decoder threads.
//
// Lock order: decode channel mutex, then the registry's lock, then the window's mutex. Decoder
// threads take the registry's lock shared for the lookup only and draw under the window's
// mutex, so windows draw side by side and the GUI thread's exclusive lock (add, remove) never
// waits for a draw; a removed window state is deleted once no thread is inside it. The GUI
// thread's exclusive lock goes before readers that come after it, so many drawing windows
// cannot keep it waiting.
#include <QObject>
#include <QPoint>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "app/media/HeldFrame.h"
#include "app/media/WindowEntry.h"
#include "app/media/WriterFirstSharedMutex.h"

class CWndInfo;

class NewPlayer : public QObject {
  Q_OBJECT

 public:
  // Created on first use, on the GUI thread (the main window does so at start-up).
  static NewPlayer* GetInstance();

  explicit NewPlayer(QObject* parent = nullptr);
  ~NewPlayer() override;

  int AddWindow(media::WindowEntry* entry);
  int PlayWindow(media::WindowEntry* entry);
  int PauseWindow(media::WindowEntry* entry, bool act);
  int StopWindow(media::WindowEntry* entry);
  int RemoveWindow(media::WindowEntry* entry);
  int SetFrameSize(media::WindowEntry* entry, int width, int height);
  int InputFrame(media::WindowEntry* entry, const unsigned char* frame, int length);
  // The same for a frame held past the display callback (no copy is made).
  int InputFrame(media::WindowEntry* entry, const media::HeldFrame& frame);
  int DrawRectangle(media::WindowEntry* entry, const QPoint& corner1, const QPoint& corner2);
  int SetZoomRegion(media::WindowEntry* entry, const QPoint& corner1, const QPoint& corner2, bool on);

  // The window state of an entry, or null; for inspection on the GUI thread.
  CWndInfo* FindWindow(media::WindowEntry* entry) const;
  // The window state drawing into this surface (an entry's window key), or null; the same use.
  CWndInfo* FindWindowOf(const void* surface) const;
  int WindowCount() const;

 signals:
  void sig_addWindow(void* entry);
  void sig_RemovWindow(void* entry);
  void sig_PlayWnd(void* entry);
  void sig_PauseWnd(void* entry);

 public slots:
  void slot_AddWindow(void* entry);
  void slot_RemWindow(void* entry);
  void slot_PlayWnd(void* entry);
  void slot_PauseWnd(void* entry);

 private:
  template <typename Fn>
  int WithWindow(media::WindowEntry* entry, int unknown, Fn fn);

  mutable media::WriterFirstSharedMutex m_lock;
  std::map<media::WindowEntry*, CWndInfo*> m_windows;
  // Entries whose removal is queued: their surface may be gone already (a cell destroyed with
  // its start still queued), so a start that comes before the removal must not touch it.
  std::mutex m_removingLock;
  std::multiset<media::WindowEntry*> m_removing;
};
