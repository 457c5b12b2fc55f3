/*
 * Draws I420 frames through a device made by the injected factory. SetUp builds everything in
 * order: device, window rectangle, primary surface, capability check, then the video and RGB
 * surfaces. Draw is the per-frame path: it rebuilds when the frame size changes, follows the
 * window rectangle, fills the video surface, blits it to the RGB surface and presents that. A
 * failed SetUp tears everything down through Uninit, so the next valid Draw finds no video surface
 * and tries again.
 */
#include "app/media/DDrawRander.h"

#include <QWidget>

#include "app/media/DDrawDeviceList.h"
#include "app/media/MediaConstants.h"
#include "platform/DebugOutput.h"

namespace {

using platform::DrawResult;

// Pairs a surface format with the converter that writes it, so the format the device accepts also
// decides how frames are copied.
struct SurfaceFormat {
  uint32_t fourcc;
  media::ColorConvertFn convert;
};
// Tried in this order; the first the device accepts is used.
const SurfaceFormat kVideoFormats[] = {
    {platform::kFourCCUYVY, &media::ConvertI420ToUYVY},
    {platform::kFourCCYUY2, &media::ConvertI420ToYUY2},
    {platform::kFourCCYV12, &media::CopyI420ToYV12},
};

constexpr uint32_t kRequiredCaps = platform::kCapsBlt | platform::kCapsBltFourCC;
constexpr uint32_t kRequiredFx =
    platform::kCapsShrinkX | platform::kCapsShrinkY | platform::kCapsStretchX | platform::kCapsStretchY;

}  // namespace

DDrawRander::DDrawRander(media::DrawDeviceFactory factory, QObject* parent)
    : QObject(parent),
      m_factory(std::move(factory)),
      m_nVideoWidth(media::kInitialFrameWidth),
      m_nVideoHeight(media::kInitialFrameHeight) {}

DDrawRander::~DDrawRander() { Uninit(); }

// With nativeHandle set, window is a QWidget whose id is looked up; otherwise the pointer value is
// itself the window id and is never dereferenced. Returns 0 or one of the kInit codes from SetUp.
int DDrawRander::Init(void* window, int width, int height, bool nativeHandle) {
  if (nativeHandle) {
    // The cell surface is a native window; its id is the X11 window (GUI thread only).
    m_hWnd = window != nullptr ? static_cast<uintptr_t>(static_cast<QWidget*>(window)->winId()) : 0;
  } else {
    m_hWnd = reinterpret_cast<uintptr_t>(window);
  }
  m_nVideoWidth = width;
  m_nVideoHeight = height;
  return SetUp();
}

int DDrawRander::SetUp() {
  // Init and Draw may both arrive here with an old device still in place, so its surfaces go
  // before a new one is made.
  Uninit();
  if (!m_factory || m_factory(&m_pDD) != DrawResult::kOk || !m_pDD) {
    m_pDD.reset();
    return media::kInitNoDevice;
  }
  if (m_pDD->SetCooperativeLevel(m_hWnd) != DrawResult::kOk) {
    Uninit();
    return media::kInitNoCooperation;
  }
  platform::DrawRect screen;
  bool viewable = false;
  if (!ReadScreenRect(&screen, &viewable)) {
    Uninit();
    return media::kInitNoCooperation;
  }
  CDDrawDeviceList* devices = CDDrawDeviceList::GetInstance();
  // Reads the screens if that has not happened yet; off the GUI thread it leaves the list as it
  // is, and the lookup below works with that.
  devices->Enumerate();
  QByteArray guid;
  int originX = 0;
  int originY = 0;
  devices->GetMonitorDevice(QPoint(screen.left, screen.top), &guid, &originX, &originY);
  m_ptMonitorOrigin = QPoint(originX, originY);
  // Stored relative to the monitor: with an origin of 1920, a window spanning 2000 to 2640 becomes
  // 80 to 720. This has to precede createDrawSurface, which sizes the RGB surface from it.
  m_rcClient = {screen.left - originX, screen.top - originY, screen.right - originX, screen.bottom - originY};

  if (m_pDD->CreatePrimarySurface() != DrawResult::kOk) {
    Uninit();
    return media::kInitNoPrimary;
  }
  m_bPrimary = true;
  uint32_t caps = 0;
  if (m_pDD->GetCaps(&caps) != DrawResult::kOk) {
    Uninit();
    return media::kInitNoCaps;
  }
  // Comparing with the whole mask demands every bit; a plain non-zero test would accept a device
  // that has just one of them.
  if ((caps & kRequiredCaps) != kRequiredCaps || (caps & kRequiredFx) != kRequiredFx) {
    Uninit();
    return media::kInitMissingCaps;
  }
  int modeWidth = 0;
  int modeHeight = 0;
  int modeBits = 0;
  m_pDD->GetDisplayMode(&modeWidth, &modeHeight, &modeBits);
  if (createDrawSurface() != 0) {
    Uninit();
    return media::kInitNoSurface;
  }
  return 0;
}

// The converter is set only together with a video surface, so Draw can call it without a check
// once it has found the surface present.
int DDrawRander::createDrawSurface() {
  m_pDDVideoSurface.reset();
  m_colorConvert = nullptr;
  for (const SurfaceFormat& format : kVideoFormats) {
    if (m_pDD->CreateSurface(format.fourcc, m_nVideoWidth, m_nVideoHeight, &m_pDDVideoSurface) == DrawResult::kOk &&
        m_pDDVideoSurface) {
      m_colorConvert = format.convert;
      break;
    }
  }
  if (m_colorConvert == nullptr) return -1;
  return CreateRgbSurface();
}

int DDrawRander::CreateRgbSurface() {
  m_pDDRGBSurface.reset();
  // A window with no area yet gets an RGB surface of the video size, so that setting up does not
  // fail; UpdateClientRectFrom replaces it once the rectangle changes.
  const bool noClient = m_rcClient.Width() <= 0 || m_rcClient.Height() <= 0;
  const int width = noClient ? m_nVideoWidth : m_rcClient.Width();
  const int height = noClient ? m_nVideoHeight : m_rcClient.Height();
  if (m_pDD->CreateSurface(platform::kFormatRgb32, width, height, &m_pDDRGBSurface) != DrawResult::kOk ||
      !m_pDDRGBSurface) {
    m_pDDRGBSurface.reset();
    platform::DebugOutput("-------can't create the m_pDDRGBSurface---,createDrawSurface");
    return -1;
  }
  return 0;
}

bool DDrawRander::ReadScreenRect(platform::DrawRect* screen, bool* viewable) {
  return m_pDD && m_pDD->GetWindowRect(screen, viewable) == DrawResult::kOk;
}

int DDrawRander::UpdateClientRect() {
  platform::DrawRect screen;
  bool viewable = false;
  if (!ReadScreenRect(&screen, &viewable)) return -1;
  return UpdateClientRectFrom(screen);
}

// Does nothing while the rectangle is unchanged and an RGB surface exists, which spares a new
// surface for each frame. The origin subtracted is the one found by the last SetUp. Returns -1
// when all four edges are below 1, without a device, or when the surface cannot be made.
int DDrawRander::UpdateClientRectFrom(const platform::DrawRect& screen) {
  const platform::DrawRect client{screen.left - m_ptMonitorOrigin.x(), screen.top - m_ptMonitorOrigin.y(),
                                  screen.right - m_ptMonitorOrigin.x(), screen.bottom - m_ptMonitorOrigin.y()};
  if (client == m_rcClient && m_pDDRGBSurface) return 0;
  m_rcClient = client;
  if ((client.left < 1 && client.top < 1 && client.right < 1 && client.bottom < 1) || !m_pDD) return -1;
  return CreateRgbSurface() == 0 ? 0 : -1;
}

// Returns 0 both for a frame put into the window and for one skipped, and -1 when the rebuild, the
// blit or the presentation fails. Going from 352x288 to 704x576 rebuilds the device and its
// surfaces before that same frame is drawn.
int DDrawRander::Draw(const unsigned char* y, const unsigned char* u, const unsigned char* v, int width, int height,
                      const media::ZoomRect* zoom) {
  if (y == nullptr || u == nullptr || v == nullptr || width <= 0 || height <= 0) return 0;
  if (width != m_nVideoWidth || height != m_nVideoHeight || !m_pDDVideoSurface || !m_bPrimary) {
    Uninit();
    m_nVideoWidth = width;
    m_nVideoHeight = height;
    if (SetUp() != 0) return -1;
  }
  platform::DrawRect screen;
  bool viewable = false;
  // A window that is gone or not shown is skipped without error.
  if (!ReadScreenRect(&screen, &viewable) || !viewable) return 0;
  if (screen.left < 0 && screen.top < 0 && screen.right < 0 && screen.bottom < 0) return 0;
  if (UpdateClientRectFrom(screen) < 0 || !m_pDDRGBSurface || m_rcClient.Width() <= 0 || m_rcClient.Height() <= 0) {
    return 0;
  }
  // A video surface that can read the frame where it is is spared the conversion's full copy.
  const bool wrapped = m_pDDVideoSurface->Wrap(y, u, v) == DrawResult::kOk;
  if (!wrapped) {
    uint8_t* memory = nullptr;
    int pitch = 0;
    if (m_pDDVideoSurface->Lock(&memory, &pitch) != DrawResult::kOk) return 0;
    // The converters take the width as the source row length too, so this relies on the size check
    // above having made the surface for this frame's size.
    m_colorConvert(y, u, v, memory, pitch, m_pDDVideoSurface->Width(), m_pDDVideoSurface->Height());
    m_pDDVideoSurface->Unlock();
  }
  platform::DrawRect source;
  if (zoom != nullptr) source = {zoom->left, zoom->top, zoom->right, zoom->bottom};
  const DrawResult blitted =
      m_pDD->Blt(*m_pDDRGBSurface, *m_pDDVideoSurface, zoom != nullptr ? &source : nullptr);
  // The frame is the caller's: the surface lets go of it before the call returns.
  if (wrapped) m_pDDVideoSurface->Wrap(nullptr, nullptr, nullptr);
  if (blitted != DrawResult::kOk) return -1;
  // The outline goes on after the blit, which would otherwise paint over it, and onto the RGB
  // surface, so its corners are not scaled or cropped with the picture.
  if (m_bDrawRect) {
    const platform::DrawRect outline{m_ptCorner1.x(), m_ptCorner1.y(), m_ptCorner2.x(), m_ptCorner2.y()};
    m_pDD->DrawRectangle(*m_pDDRGBSurface, outline, media::kRectangleColor);
  }
  return m_pDD->Present(*m_pDDRGBSurface) == DrawResult::kOk ? 0 : -1;
}

// Releases the surfaces before the device that made them. It can be called repeatedly, and it
// keeps the window id and video size, from which SetUp can rebuild.
int DDrawRander::Uninit() {
  m_pDDRGBSurface.reset();
  m_pDDVideoSurface.reset();
  m_bPrimary = false;
  m_colorConvert = nullptr;
  m_pDD.reset();
  return 0;
}

void DDrawRander::GetSize(int* width, int* height) {
  *width = m_rcClient.Width();
  *height = m_rcClient.Height();
}

uint32_t DDrawRander::VideoFormat() const { return m_pDDVideoSurface ? m_pDDVideoSurface->Format() : 0; }
