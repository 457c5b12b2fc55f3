/*
 * A test fills one FakeDeviceLog and passes it to FakeFactory; the devices that factory makes
 * share the log, so settings in it steer them and results can be read from it after a device is
 * gone. The settings are read at each call, so a test can change them between draws. No pixels are
 * converted: a blit copies the video surface's bytes into the log, and a present raises a counter.
 * The log has no lock, so a test that draws on another thread must order its own access.
 */
#pragma once
// A drawing device in memory, for the DirectDraw renderer without a display: it accepts the
// video formats a test lists, can fail at a chosen step, and records what it was asked to do.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/draw/DrawDevice.h"

namespace mediatest {

// The error differs by step: kCooperation and kPrimary answer kBadWindow, kCaps answers
// kUnsupported and kRgbSurface answers kNoMemory. Video surfaces are refused through the formats
// set instead.
enum class FailAt { kNothing, kCooperation, kPrimary, kCaps, kRgbSurface };

struct FakeDeviceLog {
  std::set<uint32_t> formats = {platform::kFourCCUYVY, platform::kFourCCYUY2, platform::kFourCCYV12};
  FailAt failAt = FailAt::kNothing;
  uint32_t caps = platform::kCapsBlt | platform::kCapsBltFourCC | platform::kCapsShrinkX | platform::kCapsShrinkY |
                  platform::kCapsStretchX | platform::kCapsStretchY;
  platform::DrawRect window{100, 50, 500, 350};
  bool viewable = true;
  bool windowGone = false;
  // Applies to video surfaces only; RGB rows stay at w * 4 bytes. Code that steps by the picture
  // width instead of the pitch leaves its rows shifted in lastVideo.
  int pitchExtra = 8;  // surfaces with rows wider than the picture

  uintptr_t boundWindow = 0;
  std::vector<uint32_t> triedFormats;
  std::vector<std::pair<int, int>> rgbSurfaces;  // sizes, in creation order
  std::vector<platform::DrawRect> bltSources;    // {0,0,0,0} for the whole surface
  std::vector<platform::DrawRect> outlines;
  std::vector<uint32_t> outlineColors;
  std::vector<uint8_t> lastVideo;                // the video surface's bytes at the last blit
  int presents = 0;
  std::function<void()> onPresent;  // runs inside each present (a test may hold a draw there)
};

class MemorySurface : public platform::DrawSurface {
 public:
  MemorySurface(uint32_t format, int w, int h, int pitch, size_t bytes)
      : format_(format), width_(w), height_(h), pitch_(pitch), memory_(bytes, 0) {}
  uint32_t Format() const override { return format_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Hands out the whole buffer, which keeps its size for the surface's life, so the pointer stays
  // valid after Unlock.
  platform::DrawResult Lock(uint8_t** memory, int* pitch) override {
    *memory = memory_.data();
    *pitch = pitch_;
    return platform::DrawResult::kOk;
  }
  void Unlock() override {}
  const std::vector<uint8_t>& Memory() const { return memory_; }

 private:
  uint32_t format_;
  int width_;
  int height_;
  int pitch_;
  std::vector<uint8_t> memory_;
};

class FakeDrawDevice : public platform::DrawDevice {
 public:
  explicit FakeDrawDevice(std::shared_ptr<FakeDeviceLog> log) : log_(std::move(log)) {}
  platform::DrawResult SetCooperativeLevel(uintptr_t window) override {
    log_->boundWindow = window;
    return log_->failAt == FailAt::kCooperation ? platform::DrawResult::kBadWindow : platform::DrawResult::kOk;
  }
  platform::DrawResult CreatePrimarySurface() override {
    return log_->failAt == FailAt::kPrimary ? platform::DrawResult::kBadWindow : platform::DrawResult::kOk;
  }
  platform::DrawResult GetCaps(uint32_t* caps) override {
    *caps = log_->caps;
    // The caps are written even when this step is set to fail.
    return log_->failAt == FailAt::kCaps ? platform::DrawResult::kUnsupported : platform::DrawResult::kOk;
  }
  platform::DrawResult GetDisplayMode(int* w, int* h, int* bits) override {
    *w = 1920;
    *h = 1080;
    *bits = 24;
    return platform::DrawResult::kOk;
  }
  platform::DrawResult GetWindowRect(platform::DrawRect* screen, bool* viewable) override {
    if (log_->windowGone) return platform::DrawResult::kBadWindow;
    *screen = log_->window;
    *viewable = log_->viewable;
    return platform::DrawResult::kOk;
  }
  platform::DrawResult CreateSurface(uint32_t format, int w, int h, std::unique_ptr<platform::DrawSurface>* out) override {
    // RGB surfaces bypass the formats set and are not listed in triedFormats; a failed one leaves
    // no entry in rgbSurfaces.
    if (format == platform::kFormatRgb32) {
      if (log_->failAt == FailAt::kRgbSurface) return platform::DrawResult::kNoMemory;
      log_->rgbSurfaces.emplace_back(w, h);
      *out = std::make_unique<MemorySurface>(format, w, h, w * 4, static_cast<size_t>(w) * h * 4);
      return platform::DrawResult::kOk;
    }
    // Noted before the check, so the list also shows refused formats, in the order the caller fell
    // back through them.
    log_->triedFormats.push_back(format);
    if (log_->formats.count(format) == 0) return platform::DrawResult::kUnsupported;
    const bool planar = format == platform::kFourCCYV12;
    const int pitch = (planar ? w : w * 2) + log_->pitchExtra;
    // YV12 adds two quarter-size chroma planes after the luma. With the default extra of 8, a
    // 352x288 picture has pitch 360 and 155520 bytes; a packed format has pitch 712 and 205056
    // bytes.
    const size_t bytes = planar ? static_cast<size_t>(pitch) * h * 3 / 2 : static_cast<size_t>(pitch) * h;
    *out = std::make_unique<MemorySurface>(format, w, h, pitch, bytes);
    return platform::DrawResult::kOk;
  }
  platform::DrawResult Blt(platform::DrawSurface& rgb, platform::DrawSurface& video,
                           const platform::DrawRect* source) override {
    (void)rgb;
    log_->bltSources.push_back(source != nullptr ? *source : platform::DrawRect{});
    // The cast holds only for surfaces made by CreateSurface above. The copy includes the row
    // padding.
    log_->lastVideo = static_cast<MemorySurface&>(video).Memory();
    return platform::DrawResult::kOk;
  }
  platform::DrawResult DrawRectangle(platform::DrawSurface&, const platform::DrawRect& outline, uint32_t color) override {
    log_->outlines.push_back(outline);
    log_->outlineColors.push_back(color);
    return platform::DrawResult::kOk;
  }
  platform::DrawResult Present(platform::DrawSurface&) override {
    // Runs before the count is raised, so a draw held here is not yet in presents.
    if (log_->onPresent) log_->onPresent();
    ++log_->presents;
    return platform::DrawResult::kOk;
  }

 private:
  std::shared_ptr<FakeDeviceLog> log_;
};

// The lambda keeps its own share of the log, and each call makes a fresh device.
inline auto FakeFactory(std::shared_ptr<FakeDeviceLog> log) {
  return [log](std::unique_ptr<platform::DrawDevice>* out) {
    *out = std::make_unique<FakeDrawDevice>(log);
    return platform::DrawResult::kOk;
  };
}

}  // namespace mediatest
