#pragma once
// Where the DirectDraw renderer gets its drawing device: the X11 layer when the GUI runs on
// X11, none elsewhere (offscreen, Wayland), so that those windows fall back to QImage. Tests
// put a device of their own in its place.
#include <functional>
#include <memory>

#include "platform/draw/DrawDevice.h"

namespace media {

using DrawDeviceFactory = std::function<platform::DrawResult(std::unique_ptr<platform::DrawDevice>*)>;

platform::DrawResult CreateDefaultDrawDevice(std::unique_ptr<platform::DrawDevice>* out);
// An empty factory restores the default.
void SetDrawDeviceFactory(DrawDeviceFactory factory);
DrawDeviceFactory CurrentDrawDeviceFactory();

}  // namespace media
