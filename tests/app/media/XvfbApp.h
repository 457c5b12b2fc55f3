#pragma once
// A media test program that includes this runs on an Xvfb of its own with the xcb platform,
// so renderers draw into real X11 windows whose pixels the test reads back.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "tests/support/VirtualDisplay.h"

namespace mediatest {

class XvfbApp : public ::testing::Environment {
 public:
  void SetUp() override {
    display_ = std::make_unique<testsupport::VirtualDisplay>("1024x768x24");
    if (display_->name().empty()) return;
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "media_xvfb_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    app_.reset();
    display_.reset();
  }
  static bool Up() { return QCoreApplication::instance() != nullptr; }

 private:
  std::unique_ptr<testsupport::VirtualDisplay> display_;
  std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kXvfbApp = ::testing::AddGlobalTestEnvironment(new XvfbApp);

}  // namespace mediatest
