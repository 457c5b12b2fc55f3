/*
 * Turns I420 frames into an RGB888 buffer and tells a surface object about it through signals.
 * Init allocates the buffer, Draw converts into it and asks for a repaint, and Uninit withdraws
 * it. Each change of buffer goes through HandOver, which keeps the old pixels alive until the
 * surface has heard of the change.
 */
#include "app/media/QImageRender.h"

#include "app/media/YuvToRgb.h"

QImageRender::QImageRender(QObject* parent) : QObject(parent) {}

QImageRender::~QImageRender() {
  if (m_pBuffer) Uninit();
}

int QImageRender::Init(void* window, int width, int height, bool connectSurface) {
  if (width <= 0 || height <= 0) return -1;
  if (connectSurface && window != nullptr) {
    auto* surface = static_cast<QObject*>(window);
    // By name: the surface belongs to the video-window library, known here only by its slots.
    connect(this, SIGNAL(sig_DataBufferChange(ulong,int,int)), surface, SLOT(slot_BufferChange(ulong,int,int)));
    connect(this, SIGNAL(sig_RefreshWnd()), surface, SLOT(update()));
    m_pSurface = surface;
  }
  // Three bytes per pixel with no room for row padding: 640x480 takes 921600 bytes. The cast comes
  // first so that the whole product is computed in size_t, and 0xFF makes the picture white until
  // the first Draw.
  auto buffer = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(width) * height * 3, 0xFF);
  HandOver(std::move(buffer), width, height);
  return 0;
}

void QImageRender::HandOver(Buffer_t next, int width, int height) {
  Buffer_t previous = std::move(m_pBuffer);
  m_pBuffer = std::move(next);
  m_nWidth = width;
  m_nHeight = height;
  emit sig_DataBufferChange(reinterpret_cast<ulong>(m_pBuffer ? m_pBuffer->data() : nullptr), width, height);
  if (previous && m_pSurface) {
    // Queued behind the announcement on the surface's own thread; a surface that goes first
    // drops the event and the buffer with it.
    QMetaObject::invokeMethod(m_pSurface.data(), [previous]() {}, Qt::QueuedConnection);
  }
}

int QImageRender::Uninit() {
  HandOver(nullptr, 0, 0);
  return 0;
}

int QImageRender::Draw(const unsigned char* y, const unsigned char* u, const unsigned char* v, int width, int height,
                       const media::ZoomRect*) {
  if (y == nullptr || u == nullptr || v == nullptr || width <= 0 || height <= 0) return 0;
  if (width != m_nWidth || height != m_nHeight || !m_pBuffer) {
    // Reached when the frame size changes. The surface connections of the first Init still stand,
    // so Init is told not to connect: a second connection would deliver each signal twice.
    Uninit();
    if (Init(nullptr, width, height, false) != 0) return 0;
  }
  media::ConvertI420ToRgb888(y, u, v, width, height, m_pBuffer->data());
  emit sig_RefreshWnd();
  return 0;
}

void QImageRender::GetSize(int* width, int* height) {
  *width = m_nWidth;
  *height = m_nHeight;
}
