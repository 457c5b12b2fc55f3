// Live video without an X server: on the offscreen platform the cell has no X11 window, so the
// X11 renderer cannot start and the QImage renderer draws; the cell paints its buffer itself and
// grab() reads the picture back.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "Mosaro/MyLabel.h"
#include "app/media/RealPlaySession.h"
#include "tests/app/media/LiveSessionRig.h"
#include "tests/app/widgets/WidgetTestApp.h"

namespace {

using mediatest::DistinctColours;
using mediatest::LiveSim;

std::vector<uint32_t> Grab(QWidget& cell) {
  const QImage image = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) pixels.push_back(line[x] & 0xFFFFFFu);
  }
  return pixels;
}

std::vector<uint32_t> WaitForPicture(QWidget& cell, const std::vector<uint32_t>& before = {}) {
  return mediatest::WaitForPicture(&Grab, cell, before);
}

class LiveOffscreen : public ::testing::TestWithParam<mediatest::LiveFamily> {
 protected:
  static void SetUpTestSuite() {
    LiveSim::Start();
  }
  static void TearDownTestSuite() { LiveSim::Stop(); }
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    // Qt spreads a large paint over its own drawing threads and orders them through its own
    // uninstrumented locks: the thread checker reports every frame painted here as a race
    // inside Qt. The buffer hand-over this path relies on is checked by media_render_test.
    GTEST_SKIP() << "painting through Qt's drawing threads cannot be followed by the thread checker";
#endif
    ASSERT_EQ(LiveSim::Error(), "");
    rig.Open(GetParam());
  }
  void TearDown() override { rig.Close(); }

  mediatest::LiveRig rig;
};

TEST_P(LiveOffscreen, QImageRendererDrawsAMovingPicture) {
  const char* family = GetParam().family;
  QMyLabel cell(nullptr);
  cell.resize(400, 300);
  cell.show();
  QCoreApplication::processEvents();
  CRealPlaySession session(1, 0, rig.env);
  session.SetStreamType(1);
  ASSERT_EQ(session.OpenVideo(&cell, static_cast<uintptr_t>(cell.winId())), 0) << family;
  const auto first = WaitForPicture(cell);
  EXPECT_GE(DistinctColours(first), 4) << family << ": no picture";
  EXPECT_NE(WaitForPicture(cell, first), first) << family << ": the picture does not change";
  EXPECT_EQ(session.CloseVideo(&cell), 0);
  int port = -1;
  EXPECT_EQ(rig.pool->GetFreePort(&port), 0);
  EXPECT_EQ(port, 0);
}

// One family is enough here: the families differ before the player, which the X11 rows cover.
INSTANTIATE_TEST_SUITE_P(Gt, LiveOffscreen, ::testing::Values(mediatest::kLiveFamilies[0]),
                         [](const ::testing::TestParamInfo<mediatest::LiveFamily>& info) {
                           return std::string(info.param.family);
                         });

}  // namespace
