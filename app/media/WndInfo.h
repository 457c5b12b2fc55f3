#pragma once
// The frame registry's state of one video window: its frame size, its last frame (held by
// reference, the player's picture as the decoder left it, not a copy of it), its play state,
// its zoom region and the renderer that draws into it.
#include <QObject>
#include <memory>
#include <mutex>
#include <vector>

#include "app/media/HeldFrame.h"
#include "app/media/VideoRender.h"
#include "app/media/WindowEntry.h"
#include "app/media/WindowUse.h"

class CWndInfo : public QObject {
  Q_OBJECT

 public:
  CWndInfo(media::WindowEntry* entry, QObject* parent);
  ~CWndInfo() override;

  // First start (GUI thread): a DirectDraw renderer when it can be set up, else QImage.
  void CreateRenderer();
  void Stop();
  // Playing → paused (true) or paused → playing (false); other states stay.
  int TogglePause();
  void SetFrameSize(int width, int height);
  // A frame of the window's frame size becomes the last frame and is drawn; one of another size
  // (the stream changed its size while the window did not follow) is dropped.
  void InputFrame(const media::HeldFrame& frame);
  // The same for a frame given as bytes: copied when at least a frame size long.
  void InputFrame(const unsigned char* frame, int length);
  void DrawRectangle(int x0, int y0, int x1, int y1);
  void SetZoomRect(int x0, int y0, int x1, int y1);
  void ClearZoomRect();

  int State() const;
  int RendererKind() const;
  int FrameSize() const;
  // A copy of the last frame (planar YUV 4:2:0) and its size; none before the first frame.
  std::vector<unsigned char> LastFrame(int* width, int* height) const;
  media::ZoomRect ZoomRect() const;
  VideoRender* Renderer() const;
  int RedrawTimerId() const;
  // The threads inside this state (the registry's lookups enter, the removal waits).
  media::WindowUse& Use() { return m_use; }

 signals:
  void sig_StartTimer();
  void sig_StopTimer();

 public slots:
  void Slot_StartTimer();
  void Slot_StopTimer();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void DrawFrame();

  int m_nWidth;
  int m_nHeight;
  int m_nFrameSize;
  mutable std::mutex m_mutex;  // std::mutex: visible to the thread sanitizer
  media::WindowEntry* m_pEntry;
  media::HeldFrame m_lastFrame;
  int m_nRendererKind;
  int m_nState;
  std::unique_ptr<VideoRender> m_pRender;
  media::ZoomRect m_zoom;
  int m_nTimerId = 0;
  media::WindowUse m_use;
};
