// The drawing layer over X11: the "primary surface" is the window itself with a GC; the
// video surface is YV12 in client memory; the RGB surface is an image of the client size that
// the server reads from shared memory where it can. Stretching and conversion are software,
// scaled in YUV first so that only the window's pixels are converted.
// Putting a frame does not wait for the server, and the window's size and mapping are followed
// from its structure events rather than asked for each frame.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/draw/DrawDevice.h"
#include "platform/draw/PictureScale.h"
#include "platform/draw/XConnection.h"
#include "platform/draw/WindowWatch.h"
#include "platform/draw/XImageBuffer.h"

namespace platform {

namespace {

class VideoSurface : public DrawSurface {
 public:
  VideoSurface(int width, int height) : width_(width), height_(height) {}
  uint32_t Format() const override { return kFourCCYV12; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  DrawResult Lock(uint8_t** memory, int* pitch) override {
    if (!Own()) return DrawResult::kNoMemory;
    *memory = memory_.data();
    *pitch = width_;
    return DrawResult::kOk;
  }
  void Unlock() override {}
  DrawResult Wrap(const uint8_t* y, const uint8_t* u, const uint8_t* v) override {
    const bool frame = y != nullptr && u != nullptr && v != nullptr;
    y_ = frame ? y : nullptr;
    u_ = frame ? u : nullptr;
    v_ = frame ? v : nullptr;
    return DrawResult::kOk;
  }
  // The planes drawn from: the wrapped frame's, else the surface's own; false when the surface
  // has neither (its memory could not be had).
  bool Readable() { return y_ != nullptr || Own(); }
  const uint8_t* Y() const { return y_; }
  const uint8_t* U() const { return u_; }
  const uint8_t* V() const { return v_; }

 private:
  // YV12 in its own memory: the Y plane, then V, then U, chroma rows at half the pitch. Taken
  // at the first use: a surface that only ever reads wrapped frames never needs it.
  bool Own() {
    const size_t luma = static_cast<size_t>(width_) * height_;
    try {
      if (memory_.empty()) memory_.resize(luma * 3 / 2);
    } catch (const std::bad_alloc&) {
      return false;
    }
    y_ = memory_.data();
    v_ = y_ + luma;
    u_ = v_ + luma / 4;
    return true;
  }
  int width_;
  int height_;
  std::vector<uint8_t> memory_;
  const uint8_t* y_ = nullptr;
  const uint8_t* u_ = nullptr;
  const uint8_t* v_ = nullptr;
};

class RgbSurface : public DrawSurface {
 public:
  RgbSurface(XConnection& connection, int width, int height, bool useShm) : image_(connection, width, height, useShm) {}
  bool Valid() const { return image_.Valid(); }
  uint32_t Format() const override { return kFormatRgb32; }
  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  DrawResult Lock(uint8_t** memory, int* pitch) override {
    image_.Settle();  // the server may still be reading the last put
    *memory = image_.Memory();
    *pitch = image_.Pitch();
    return DrawResult::kOk;
  }
  void Unlock() override {}
  XImageBuffer& Image() { return image_; }
  std::vector<std::pair<DrawRect, uint32_t>>& Outlines() { return outlines_; }

 private:
  XImageBuffer image_;
  std::vector<std::pair<DrawRect, uint32_t>> outlines_;
};

class X11DrawDevice : public DrawDevice {
 public:
  X11DrawDevice(XConnection& connection, bool useShm) : connection_(connection), useShm_(useShm), watch_(connection) {}
  ~X11DrawDevice() override { ReleaseGc(); }

  DrawResult SetCooperativeLevel(uintptr_t window) override {
    ReleaseGc();
    window_ = 0;
    if (window == 0 || window > UINT32_MAX) return DrawResult::kBadWindow;
    const auto id = static_cast<xcb_window_t>(window);
    const DrawResult watched = watch_.Watch(id, &root_, &depth_);
    if (watched != DrawResult::kOk) return watched;
    // Pixels are written as 32-bit 0x00RRGGBB: true-colour windows of depth 24 or 32 only.
    if (depth_ != 24 && depth_ != 32) return DrawResult::kUnsupported;
    window_ = id;
    return DrawResult::kOk;
  }

  DrawResult CreatePrimarySurface() override {
    if (window_ == 0) return DrawResult::kBadWindow;
    ReleaseGc();
    xcb_connection_t* c = connection_.get();
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    const DrawResult r = CheckRequest(c, xcb_create_gc_checked(c, gc, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures));
    if (r == DrawResult::kOk) gc_ = gc;
    return r;
  }

  DrawResult GetCaps(uint32_t* caps) override {
    *caps = kCapsBlt | kCapsBltFourCC | kCapsShrinkX | kCapsShrinkY | kCapsStretchX | kCapsStretchY;
    return DrawResult::kOk;
  }

  DrawResult GetDisplayMode(int* width, int* height, int* bitsPerPixel) override {
    xcb_screen_t* screen = connection_.ScreenOf(root_);
    if (screen == nullptr) return DrawResult::kNoDisplay;
    *width = screen->width_in_pixels;
    *height = screen->height_in_pixels;
    *bitsPerPixel = screen->root_depth;
    return DrawResult::kOk;
  }

  DrawResult GetWindowRect(DrawRect* screen, bool* viewable) override {
    if (window_ == 0) return DrawResult::kBadWindow;
    return watch_.Rect(screen, viewable);
  }

  DrawResult CreateSurface(uint32_t format, int width, int height, std::unique_ptr<DrawSurface>* out) override {
    out->reset();
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return DrawResult::kInvalid;
    try {
      if (format == kFourCCYV12) {
        if (width % 2 != 0 || height % 2 != 0) return DrawResult::kInvalid;
        *out = std::make_unique<VideoSurface>(width, height);
        return DrawResult::kOk;
      }
      if (format != kFormatRgb32) return DrawResult::kUnsupported;
      auto rgb = std::make_unique<RgbSurface>(connection_, width, height, useShm_);
      if (!rgb->Valid()) return DrawResult::kNoMemory;
      *out = std::move(rgb);
      return DrawResult::kOk;
    } catch (const std::bad_alloc&) {
      return DrawResult::kNoMemory;
    }
  }

  DrawResult Blt(DrawSurface& rgb, DrawSurface& video, const DrawRect* source) override {
    auto* dst = dynamic_cast<RgbSurface*>(&rgb);
    auto* src = dynamic_cast<VideoSurface*>(&video);
    if (dst == nullptr || src == nullptr) return DrawResult::kInvalid;
    if (!src->Readable()) return DrawResult::kNoMemory;
    DrawRect r{0, 0, src->Width(), src->Height()};
    if (source != nullptr) {
      // Chroma is shared by 2x2 pixels: the crop starts on even coordinates.
      r.left = std::clamp(source->left, 0, src->Width()) & ~1;
      r.top = std::clamp(source->top, 0, src->Height()) & ~1;
      r.right = std::clamp(source->right, 0, src->Width());
      r.bottom = std::clamp(source->bottom, 0, src->Height());
      if (r.Width() < 2 || r.Height() < 2) return DrawResult::kInvalid;
    }
    const int pitch = src->Width();
    const int cpitch = pitch / 2;
    I420View view;
    view.y = src->Y() + static_cast<size_t>(r.top) * pitch + r.left;
    view.u = src->U() + static_cast<size_t>(r.top / 2) * cpitch + r.left / 2;
    view.v = src->V() + static_cast<size_t>(r.top / 2) * cpitch + r.left / 2;
    view.yPitch = pitch;
    view.cPitch = cpitch;
    view.width = r.Width();
    view.height = r.Height();
    dst->Image().Settle();  // the server may still be reading the last put
    dst->Outlines().clear();
    return scaler_.ToArgb(view, dst->Image().Memory(), dst->Image().Pitch(), dst->Width(), dst->Height())
               ? DrawResult::kOk
               : DrawResult::kNoMemory;
  }

  DrawResult DrawRectangle(DrawSurface& rgb, const DrawRect& outline, uint32_t color) override {
    auto* dst = dynamic_cast<RgbSurface*>(&rgb);
    if (dst == nullptr) return DrawResult::kInvalid;
    dst->Outlines().emplace_back(outline, color & 0xFFFFFF);
    return DrawResult::kOk;
  }

  DrawResult Present(DrawSurface& rgb) override {
    auto* src = dynamic_cast<RgbSurface*>(&rgb);
    if (src == nullptr) return DrawResult::kInvalid;
    // A put into a window known to be gone would only fail later: refused at once.
    if (gc_ == 0 || watch_.Gone()) return DrawResult::kBadWindow;
    DrawResult result = src->Image().Put(window_, gc_, depth_);
    if (result == DrawResult::kBadWindow) watch_.MarkGone();
    if (result != DrawResult::kOk) return result;
    xcb_connection_t* c = connection_.get();
    for (const auto& [r, color] : src->Outlines()) {
      const uint32_t foreground = color;
      xcb_change_gc(c, gc_, XCB_GC_FOREGROUND, &foreground);
      const int16_t x = static_cast<int16_t>(std::min(r.left, r.right));
      const int16_t y = static_cast<int16_t>(std::min(r.top, r.bottom));
      const xcb_rectangle_t box{x, y, static_cast<uint16_t>(std::abs(r.Width())),
                                static_cast<uint16_t>(std::abs(r.Height()))};
      result = CheckRequest(c, xcb_poly_rectangle_checked(c, window_, gc_, 1, &box));
      if (result != DrawResult::kOk) return result;
    }
    return DrawResult::kOk;
  }

 private:
  void ReleaseGc() {
    if (gc_ == 0) return;
    xcb_free_gc(connection_.get(), gc_);
    xcb_flush(connection_.get());
    gc_ = 0;
  }

  XConnection& connection_;
  bool useShm_;
  xcb_window_t window_ = 0;
  xcb_window_t root_ = 0;
  xcb_gcontext_t gc_ = 0;
  uint8_t depth_ = 0;
  WindowWatch watch_;
  PictureScaler scaler_;
};

}  // namespace

DrawResult CreateX11DrawDevice(std::unique_ptr<DrawDevice>* out, bool useShm) {
  out->reset();
  XConnection* connection = XConnection::Shared();
  if (connection == nullptr) return DrawResult::kNoDisplay;
  *out = std::make_unique<X11DrawDevice>(*connection, useShm);
  return DrawResult::kOk;
}

}  // namespace platform
