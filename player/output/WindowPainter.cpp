#include "player/output/WindowPainter.h"

#include <cstring>

#include "platform/draw/DrawDevice.h"

namespace playapi {

namespace {

// Each picture goes into a YV12 video surface (or is read in place by it), is scaled onto an RGB surface of the window's
// size and put into the window. A window that is hidden or gone is skipped.
class DevicePainter : public WindowPainter {
 public:
  explicit DevicePainter(std::unique_ptr<platform::DrawDevice> device) : device_(std::move(device)) {}

  void Draw(const Picture& picture) override {
    platform::DrawRect area;
    bool viewable = false;
    if (device_->GetWindowRect(&area, &viewable) != platform::DrawResult::kOk || !viewable) return;
    if (area.Width() < 2 || area.Height() < 2 || picture.width < 2 || picture.height < 2) return;
    if (!Fit(video_, platform::kFourCCYV12, picture.width, picture.height)) return;
    if (!Fit(rgb_, platform::kFormatRgb32, area.Width(), area.Height())) return;
    // A surface that reads the picture where it lies needs no copy of it.
    const bool wrapped = video_->Wrap(picture.Y(), picture.U(), picture.V()) == platform::DrawResult::kOk;
    if (!wrapped) {
      uint8_t* memory = nullptr;
      int pitch = 0;
      if (video_->Lock(&memory, &pitch) != platform::DrawResult::kOk) return;
      CopyPlanes(picture, memory, pitch);
      video_->Unlock();
    }
    const bool blitted = device_->Blt(*rgb_, *video_, nullptr) == platform::DrawResult::kOk;
    if (wrapped) video_->Wrap(nullptr, nullptr, nullptr);
    if (blitted) device_->Present(*rgb_);
  }

 private:
  bool Fit(std::unique_ptr<platform::DrawSurface>& surface, uint32_t format, int width, int height) {
    if (surface && surface->Width() == width && surface->Height() == height) return true;
    surface.reset();
    return device_->CreateSurface(format, width, height, &surface) == platform::DrawResult::kOk;
  }

  static void CopyPlanes(const Picture& picture, uint8_t* memory, int pitch) {
    const int w = picture.width;
    const int h = picture.height;
    for (int row = 0; row < h; ++row) std::memcpy(memory + row * pitch, picture.Y() + row * w, w);
    uint8_t* v = memory + pitch * h;
    uint8_t* u = v + (pitch / 2) * (h / 2);
    for (int row = 0; row < h / 2; ++row) {
      std::memcpy(v + row * (pitch / 2), picture.V() + row * (w / 2), w / 2);
      std::memcpy(u + row * (pitch / 2), picture.U() + row * (w / 2), w / 2);
    }
  }

  std::unique_ptr<platform::DrawDevice> device_;
  std::unique_ptr<platform::DrawSurface> video_;
  std::unique_ptr<platform::DrawSurface> rgb_;
};

}  // namespace

std::unique_ptr<WindowPainter> OpenWindowPainter(uintptr_t window) {
  std::unique_ptr<platform::DrawDevice> device;
  if (platform::CreateX11DrawDevice(&device) != platform::DrawResult::kOk) return nullptr;
  if (device->SetCooperativeLevel(window) != platform::DrawResult::kOk) return nullptr;
  if (device->CreatePrimarySurface() != platform::DrawResult::kOk) return nullptr;
  return std::make_unique<DevicePainter>(std::move(device));
}

}  // namespace playapi
