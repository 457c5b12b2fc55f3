#pragma once
// A DirectDraw-shaped drawing layer: a device bound to one window, off-screen surfaces in YUV
// formats and 32-bit RGB, a scaling blit from YUV to RGB, a rectangle drawn on the RGB surface,
// and the RGB surface put into the window. Every failure is a value; nothing ends the process.
#include <cstdint>
#include <memory>

namespace platform {

enum class DrawResult {
  kOk = 0,
  kNoDisplay,     // no display server, or not one this layer can draw on
  kBadWindow,     // the window does not exist (any more)
  kUnsupported,   // a format or a window visual the layer cannot serve
  kNoMemory,
  kInvalid,       // arguments that do not fit the surfaces
};

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kFourCCUYVY = MakeFourCC('U', 'Y', 'V', 'Y');
constexpr uint32_t kFourCCYUY2 = MakeFourCC('Y', 'U', 'Y', '2');
constexpr uint32_t kFourCCYV12 = MakeFourCC('Y', 'V', '1', '2');
// 32-bit RGB, masks 0x00FF0000, 0x0000FF00, 0x000000FF (bytes B, G, R, X in memory).
constexpr uint32_t kFormatRgb32 = 0;

// Capabilities, as the renderer requires them.
constexpr uint32_t kCapsBlt = 1u << 0;
constexpr uint32_t kCapsBltFourCC = 1u << 1;
constexpr uint32_t kCapsShrinkX = 1u << 2;
constexpr uint32_t kCapsShrinkY = 1u << 3;
constexpr uint32_t kCapsStretchX = 1u << 4;
constexpr uint32_t kCapsStretchY = 1u << 5;

struct DrawRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const DrawRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const DrawRect& o) const { return !(*this == o); }
};

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  virtual uint32_t Format() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The surface memory, rows pitch bytes apart; valid until Unlock.
  virtual DrawResult Lock(uint8_t** memory, int* pitch) = 0;
  virtual void Unlock() = 0;
  // A YV12 surface may read a frame's I420 planes (rows of the surface's width, chroma rows of
  // half that) where they are instead of a copy, until the next Lock or Wrap; null planes give
  // it back its own memory. Other surfaces cannot: kUnsupported, and the frame is converted.
  virtual DrawResult Wrap(const uint8_t* y, const uint8_t* u, const uint8_t* v) {
    (void)y;
    (void)u;
    (void)v;
    return DrawResult::kUnsupported;
  }
};

class DrawDevice {
 public:
  virtual ~DrawDevice() = default;
  // Binds the device to the window that everything is drawn into.
  virtual DrawResult SetCooperativeLevel(uintptr_t window) = 0;
  virtual DrawResult CreatePrimarySurface() = 0;
  virtual DrawResult GetCaps(uint32_t* caps) = 0;
  virtual DrawResult GetDisplayMode(int* width, int* height, int* bitsPerPixel) = 0;
  // The window's client area in screen coordinates, and whether it is shown at all.
  virtual DrawResult GetWindowRect(DrawRect* screen, bool* viewable) = 0;
  virtual DrawResult CreateSurface(uint32_t format, int width, int height, std::unique_ptr<DrawSurface>* out) = 0;
  // Scales the source rectangle of a YUV surface (the whole surface without one) over the whole
  // RGB surface, converting as it goes.
  virtual DrawResult Blt(DrawSurface& rgb, DrawSurface& video, const DrawRect* source) = 0;
  // A one-pixel outline in colour 0xRRGGBB, drawn on the RGB surface when it is presented.
  virtual DrawResult DrawRectangle(DrawSurface& rgb, const DrawRect& outline, uint32_t color) = 0;
  // Puts the RGB surface into the window's client area.
  virtual DrawResult Present(DrawSurface& rgb) = 0;
};

// The device over the X server of $DISPLAY; one connection serves every device of the process.
// Without useShm, images always travel in put-image requests (the path of a remote server).
DrawResult CreateX11DrawDevice(std::unique_ptr<DrawDevice>* out, bool useShm = true);

}  // namespace platform
