#pragma once
// The renderer for windows without a drawing device: each frame becomes an RGB888 buffer of
// the frame's size that the cell surface paints scaled into the cell. The buffer is announced
// to the surface by sig_DataBufferChange and repainted by sig_RefreshWnd; both reach the
// surface through its meta-object (slot_BufferChange(ulong,int,int) and update()).
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/media/VideoRender.h"

class QImageRender : public QObject, public VideoRender {
  Q_OBJECT

 public:
  explicit QImageRender(QObject* parent = nullptr);
  ~QImageRender() override;

  int Init(void* window, int width, int height, bool connectSurface) override;
  int Uninit() override;
  int Draw(const unsigned char* y, const unsigned char* u, const unsigned char* v, int width, int height,
           const media::ZoomRect* zoom) override;
  int UpdateClientRect() override { return 0; }
  void GetSize(int* width, int* height) override;

  const unsigned char* Buffer() const { return m_pBuffer ? m_pBuffer->data() : nullptr; }

 signals:
  void sig_DataBufferChange(ulong buffer, int width, int height);
  void sig_RefreshWnd();

 private:
  using Buffer_t = std::shared_ptr<std::vector<unsigned char>>;
  // Announces the new buffer (or none) and lets the old one go only after the surface has taken
  // the announcement, so the surface never paints from released memory.
  void HandOver(Buffer_t next, int width, int height);

  int m_nWidth = 0;
  int m_nHeight = 0;
  Buffer_t m_pBuffer;
  QPointer<QObject> m_pSurface;
};
