// The Qt sound backend: without a Qt application object nothing of Qt Multimedia is touched;
// with one, an open follows what the machine has (here usually no sound device at all), and
// nothing hangs on the audio thread.
#include "player/audio/QtAudioBackend.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>

namespace {

TEST(QtAudioBackend, OpensFollowTheMachinesDevices) {
  playapi::QtAudioBackend backend;
  EXPECT_EQ(backend.OpenOutput(8000), nullptr);
  EXPECT_EQ(backend.OpenInput(8000, 16, [](const uint8_t*, size_t) {}), nullptr);

  int argc = 1;
  char name[] = "player_qtaudio_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  auto sink = backend.OpenOutput(8000);
  if (QMediaDevices::defaultAudioOutput().isNull()) {
    EXPECT_EQ(sink, nullptr);
  } else {
    ASSERT_NE(sink, nullptr);
    const int16_t samples[160] = {};
    sink->Write(samples, 160);
  }
  auto source = backend.OpenInput(8000, 16, [](const uint8_t*, size_t) {});
  EXPECT_EQ(source != nullptr, !QMediaDevices::defaultAudioInput().isNull());
}

}  // namespace
