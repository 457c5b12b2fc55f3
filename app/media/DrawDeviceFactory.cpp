/*
 * Keeps one process-wide factory behind a mutex and hands out copies of it, so a caller runs its
 * copy outside the lock and a later change does not affect it.
 */
#include "app/media/DrawDeviceFactory.h"

#include <QGuiApplication>
#include <mutex>

namespace media {

namespace {

// Built on first use, as is the factory below, so even a call during static initialization finds
// them ready.
std::mutex& FactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

DrawDeviceFactory& Factory() {
  static DrawDeviceFactory factory;
  return factory;
}

}  // namespace

platform::DrawResult CreateDefaultDrawDevice(std::unique_ptr<platform::DrawDevice>* out) {
  // Cleared first, so the no-display return leaves no old device behind.
  out->reset();
  // Only the xcb platform gives widgets X11 windows to draw into.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return platform::DrawResult::kNoDisplay;
  return platform::CreateX11DrawDevice(out);
}

void SetDrawDeviceFactory(DrawDeviceFactory factory) {
  std::lock_guard<std::mutex> lock(FactoryMutex());
  Factory() = std::move(factory);
}

DrawDeviceFactory CurrentDrawDeviceFactory() {
  std::lock_guard<std::mutex> lock(FactoryMutex());
  if (Factory()) return Factory();
  return &CreateDefaultDrawDevice;
}

}  // namespace media
