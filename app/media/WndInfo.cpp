/*
 * Holds one window's renderer, last frame, zoom and play state, and draws the frames it accepts.
 * CreateRenderer has to run before anything can be drawn; InputFrame then stores a frame and draws
 * it on the caller's thread, while a timer redraws the stored frame during a pause. One mutex
 * guards all this state, and DrawFrame relies on its caller holding it. Timer starts and stops
 * travel as signals, so that they run on this object's own thread.
 */
#include "app/media/WndInfo.h"

#include <QTimerEvent>
#include <algorithm>

#include "app/media/DDrawRander.h"
#include "app/media/DrawTimes.h"
#include "app/media/MediaConstants.h"
#include "app/media/QImageRender.h"

using namespace media;

CWndInfo::CWndInfo(WindowEntry* entry, QObject* parent)
    : QObject(parent),
      m_nWidth(kInitialFrameWidth),
      m_nHeight(kInitialFrameHeight),
      m_nFrameSize(kInitialFrameWidth * kInitialFrameHeight * 3 / 2),
      m_pEntry(entry),
      m_nRendererKind(kRendererDirectDraw),
      m_nState(kStateStopped) {
  // Qt timers may be started and killed only on their object's thread. These connections queue a
  // signal emitted on another thread and call the slot directly on the same one.
  connect(this, &CWndInfo::sig_StartTimer, this, &CWndInfo::Slot_StartTimer);
  connect(this, &CWndInfo::sig_StopTimer, this, &CWndInfo::Slot_StopTimer);
}

CWndInfo::~CWndInfo() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nTimerId != 0) killTimer(m_nTimerId);
  m_pRender.reset();
}

void CWndInfo::CreateRenderer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An existing renderer is kept, so starting again after Stop only sets the state back to
  // playing.
  if (!m_pRender) {
    void* window = m_pEntry->window;
    if (m_nRendererKind == kRendererDirectDraw) {
      auto ddraw = std::make_unique<DDrawRander>();
      if (ddraw->Init(window, m_nWidth, m_nHeight, true) == 0) {
        m_pRender = std::move(ddraw);
      } else {
        m_nRendererKind = kRendererQImage;  // later starts go straight to QImage
      }
    }
    if (!m_pRender) {
      auto image = std::make_unique<QImageRender>();
      image->Init(window, m_nWidth, m_nHeight, true);
      m_pRender = std::move(image);
    }
  }
  m_nState = kStatePlaying;
}

void CWndInfo::Stop() {
  // Emitted before the lock is taken: on this object's own thread the slot runs at once and locks
  // the same non-recursive mutex, which would deadlock.
  emit sig_StopTimer();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nState = kStateStopped;
  // A stopped window never draws again: its picture goes back to its decoder now.
  m_lastFrame = HeldFrame();
}

int CWndInfo::TogglePause() {
  int state;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old state drives both tests, so a window just paused is not set playing again by the
    // second one. It is also the return value: pausing a playing window returns kStatePlaying. A
    // stopped window stays stopped.
    state = m_nState;
    if (state == kStatePlaying) m_nState = kStatePaused;
    if (state == kStatePaused) m_nState = kStatePlaying;
  }
  // Outside the lock for the same reason as in Stop.
  if (state == kStatePlaying) emit sig_StartTimer();
  if (state == kStatePaused) emit sig_StopTimer();
  return state;
}

void CWndInfo::SetFrameSize(int width, int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The size changes only while playing, and has to be set before frames of the new size come,
  // since InputFrame drops those that do not match.
  if (m_nState != kStatePlaying || width <= 0 || height <= 0) return;
  if (width == m_nWidth && height == m_nHeight) return;
  m_nWidth = width;
  m_nHeight = height;
  // I420 takes one and a half bytes per pixel: 1920x1080 gives 3110400.
  m_nFrameSize = width * height * 3 / 2;
}

void CWndInfo::InputFrame(const HeldFrame& frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A frame of another size than the window's would be drawn as a picture it is not (its first
  // bytes as a whole frame of the old size): the window keeps its last frame.
  if (frame.Empty() || frame.width != m_nWidth || frame.height != m_nHeight) return;
  // The frame replaced lets go of its picture here, which goes back to its decoder.
  m_lastFrame = frame;
  DrawFrame();
}

void CWndInfo::InputFrame(const unsigned char* frame, int length) {
  int width = 0;
  int height = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A frame shorter than the picture would leave stale rows on screen: dropped.
    if (frame == nullptr || length < m_nFrameSize) return;
    width = m_nWidth;
    height = m_nHeight;
  }
  // Called with the lock released, because the other overload takes it again. If the size changes
  // in between, that overload's size check drops the frame.
  InputFrame(HoldFrame(frame, width, height, PictureLender()));
}

std::vector<unsigned char> CWndInfo::LastFrame(int* width, int* height) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  *width = m_lastFrame.width;
  *height = m_lastFrame.height;
  if (m_lastFrame.Empty()) return {};
  // Copied, so the caller can use the pixels after the lock is released and the frame replaced.
  return std::vector<unsigned char>(m_lastFrame.Y(), m_lastFrame.Y() + m_lastFrame.Size());
}

void CWndInfo::DrawFrame() {
  if (!m_pRender || m_lastFrame.Empty() || m_nState == kStateStopped) return;
  // A zero right or bottom edge means no zoom, which is what ClearZoomRect leaves; the renderer
  // then gets null.
  const bool zoomed = m_zoom.right != 0 && m_zoom.bottom != 0;
  m_pRender->Draw(m_lastFrame.Y(), m_lastFrame.U(), m_lastFrame.V(), m_lastFrame.width, m_lastFrame.height,
                  zoomed ? &m_zoom : nullptr);
  // Redraws during a pause are not noted as draws.
  if (m_nState == kStatePlaying) NoteDraw(m_pEntry->window);
}

void CWndInfo::DrawRectangle(int x0, int y0, int x1, int y1) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nState == kStateStopped || !m_pRender) return;
  // Two equal corners pass false as the flag, which switches the rectangle off.
  m_pRender->DrawRectangle(x0 != x1 || y0 != y1, x0, y0, x1, y1);
}

void CWndInfo::SetZoomRect(int x0, int y0, int x1, int y1) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nState == kStateStopped || !m_pRender) return;
  int w = 0;
  int h = 0;
  m_pRender->GetSize(&w, &h);
  // Guards the divisions below.
  if (w == 0 || h == 0) return;
  // The corners come in units of the renderer's size and are stored as frame pixels: with a
  // 960x540 renderer and a 1920x1080 frame, the point (480, 270) becomes (960, 540).
  m_zoom = {x0 * m_nWidth / w, y0 * m_nHeight / h, x1 * m_nWidth / w, y1 * m_nHeight / h};
}

void CWndInfo::ClearZoomRect() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nState == kStateStopped) return;
  m_zoom = {};
}

void CWndInfo::Slot_StartTimer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // 0 means no timer. Without the test a second start would overwrite the id of a running timer,
  // which could then no longer be killed.
  if (m_nTimerId == 0) m_nTimerId = startTimer(kPausedRedrawMs);
}

void CWndInfo::Slot_StopTimer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nTimerId != 0) killTimer(m_nTimerId);
  m_nTimerId = 0;
}

void CWndInfo::timerEvent(QTimerEvent* event) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // After a stop the id is 0, which matches no timer event.
  if (event->timerId() != m_nTimerId) return;
  DrawFrame();
}

int CWndInfo::State() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nState;
}

int CWndInfo::RendererKind() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nRendererKind;
}

int CWndInfo::FrameSize() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nFrameSize;
}

media::ZoomRect CWndInfo::ZoomRect() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_zoom;
}

VideoRender* CWndInfo::Renderer() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The lock covers only reading the pointer. The renderer stays owned by this object and, once
  // created, is not replaced before the destructor.
  return m_pRender.get();
}

int CWndInfo::RedrawTimerId() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nTimerId;
}
