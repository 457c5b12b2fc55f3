#pragma once
// What a window state draws through: I420 frames into one video window.
#include <QPoint>

namespace media {

// A rectangle of frame pixels: left, top, right, bottom.
struct ZoomRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

}  // namespace media

class VideoRender {
 public:
  virtual ~VideoRender() = default;
  // window: the cell surface, or with nativeHandle false an already resolved native handle.
  virtual int Init(void* window, int width, int height, bool nativeHandle) = 0;
  virtual int Uninit() = 0;
  virtual int Draw(const unsigned char* y, const unsigned char* u, const unsigned char* v, int width, int height,
                   const media::ZoomRect* zoom) = 0;
  virtual int UpdateClientRect() = 0;
  virtual void DrawRectangle(bool flag, int x0, int y0, int x1, int y1) {
    m_bDrawRect = flag;
    m_ptCorner1 = QPoint(x0, y0);
    m_ptCorner2 = QPoint(x1, y1);
  }
  virtual void GetSize(int* width, int* height) = 0;

 protected:
  bool m_bDrawRect = false;
  QPoint m_ptCorner1;
  QPoint m_ptCorner2;
};
