#pragma once
// The renderer over the drawing layer: each frame is converted into a YUV video surface,
// stretched onto an RGB surface of the window's client size (cropped to the zoom rectangle),
// outlined when a selection rectangle is set, and put into the window.
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "app/media/ColorConvert.h"
#include "app/media/DrawDeviceFactory.h"
#include "app/media/VideoRender.h"
#include "platform/draw/DrawDevice.h"

class DDrawRander : public QObject, public VideoRender {
  Q_OBJECT

 public:
  explicit DDrawRander(media::DrawDeviceFactory factory = media::CurrentDrawDeviceFactory(), QObject* parent = nullptr);
  ~DDrawRander() override;

  int Init(void* window, int width, int height, bool nativeHandle) override;
  int Uninit() override;
  int Draw(const unsigned char* y, const unsigned char* u, const unsigned char* v, int width, int height,
           const media::ZoomRect* zoom) override;
  int UpdateClientRect() override;
  void GetSize(int* width, int* height) override;

  // The FourCC of the video surface in use, 0 without one.
  uint32_t VideoFormat() const;

 private:
  int SetUp();
  int createDrawSurface();
  int CreateRgbSurface();
  bool ReadScreenRect(platform::DrawRect* screen, bool* viewable);
  int UpdateClientRectFrom(const platform::DrawRect& screen);

  media::DrawDeviceFactory m_factory;
  std::unique_ptr<platform::DrawDevice> m_pDD;
  bool m_bPrimary = false;
  std::unique_ptr<platform::DrawSurface> m_pDDVideoSurface;
  std::unique_ptr<platform::DrawSurface> m_pDDRGBSurface;
  uintptr_t m_hWnd = 0;
  int m_nVideoWidth;
  int m_nVideoHeight;
  media::ColorConvertFn m_colorConvert = nullptr;
  platform::DrawRect m_rcClient;  // relative to the monitor's origin
  QPoint m_ptMonitorOrigin;
};
