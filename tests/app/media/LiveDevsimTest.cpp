// Live video end to end: a devsim device of each family, logged in through the staged adapter's
// wrapper, streamed by a live session through the staged player into a cell surface on an
// Xvfb of its own; the window's pixels show a picture that moves. Screenshots go to the build
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "Mosaro/MyLabel.h"
#include "app/media/DecodeChannel.h"
#include "app/media/RealPlaySession.h"
#include "tests/app/media/LiveSessionRig.h"
#include "tests/app/media/XvfbApp.h"
#include "tests/support/XTestWindow.h"

namespace {

using mediatest::XvfbApp;

using Family = mediatest::LiveFamily;
using mediatest::kLiveFamilies;
using mediatest::DistinctColours;
using mediatest::LiveSim;

std::vector<uint32_t> Pixels(QWidget& w) {
  return testsupport::ReadWindowPixels(static_cast<uint32_t>(w.winId()), w.width(), w.height());
}

void Save(const std::vector<uint32_t>& p, int w, int h, const std::string& name) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, p[static_cast<size_t>(y) * w + x]);
  image.save(QString::fromStdString(std::string(TAVREN_BUILD_DIR) + "/" + name));
}

class LiveDevsim : public ::testing::TestWithParam<Family> {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbApp::Up()) return;
    LiveSim::Start();
  }
  static void TearDownTestSuite() { LiveSim::Stop(); }

  void SetUp() override {
    if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_EQ(LiveSim::Error(), "");
    rig.Open(GetParam());
  }
  void TearDown() override { rig.Close(); }

  std::unique_ptr<QMyLabel> Cell(int w, int h) {
    auto cell = std::make_unique<QMyLabel>(nullptr);
    cell->resize(w, h);
    cell->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(cell.get()));
    QCoreApplication::processEvents();
    return cell;
  }

  // Opens the main stream of channel 1 into the cell; the cell's first picture.
  std::vector<uint32_t> OpenMainStream(CRealPlaySession& session, QWidget& cell) {
    session.SetStreamType(1);
    EXPECT_EQ(session.OpenVideo(&cell, static_cast<uintptr_t>(cell.winId())), 0) << GetParam().family;
    const auto picture = WaitForPicture(cell);
    if (DistinctColours(picture) < 4) ADD_FAILURE() << GetParam().family << ": no picture";
    return picture;
  }

  std::vector<uint32_t> WaitForPicture(QWidget& cell, const std::vector<uint32_t>& before = {}) {
    return mediatest::WaitForPicture(&Pixels, cell, before);
  }

  mediatest::LiveRig rig;
};

TEST_P(LiveDevsim, OpenVideoDrawsAMovingPictureIntoTheCell) {
  const Family& f = GetParam();
  auto cell = Cell(400, 300);
  CRealPlaySession session(1, 0, rig.env);
  const auto first = OpenMainStream(session, *cell);
  if (HasFailure()) return;
  Save(first, 400, 300, std::string("live_") + f.family + ".png");
  const auto later = WaitForPicture(*cell, first);
  EXPECT_NE(later, first) << f.family << ": the picture does not change";

  // A second window shows the same stream; closing the first keeps it running.
  auto other = Cell(320, 240);
  session.AddWindow(other.get(), static_cast<uintptr_t>(other->winId()));
  EXPECT_GE(DistinctColours(WaitForPicture(*other)), 4) << f.family;
  EXPECT_EQ(session.CloseVideo(cell.get()), 1);
  EXPECT_EQ(session.CloseVideo(other.get()), 0);
  int port = -1;
  EXPECT_EQ(rig.pool->GetFreePort(&port), 0);
  EXPECT_EQ(port, 0);
}

TEST_P(LiveDevsim, OutlineZoomResizeAndStreamFaults) {
  const Family& f = GetParam();
  auto cell = Cell(400, 300);
  CRealPlaySession session(1, 0, rig.env);
  OpenMainStream(session, *cell);
  if (HasFailure()) return;

  // The selection outline is drawn over the moving picture.
  ASSERT_TRUE(session.DrawRectangle(cell.get(), QPoint(10, 10), QPoint(100, 80)));
  // A frame already on its way may still show the picture without it.
  auto p = mediatest::WaitForPixels(&Pixels, *cell, [](const std::vector<uint32_t>& q) {
    return q[10 * 400 + 50] == 0x00FF00u && q[80 * 400 + 100] == 0x00FF00u;
  });
  EXPECT_EQ(p[10 * 400 + 50], 0x00FF00u) << f.family;
  EXPECT_EQ(p[80 * 400 + 100], 0x00FF00u) << f.family;
  ASSERT_TRUE(session.DrawRectangle(cell.get(), QPoint(0, 0), QPoint(0, 0)));

  // A zoomed picture still fills the window.
  ASSERT_TRUE(session.SetZoomRegion(cell.get(), QPoint(100, 50), QPoint(300, 200), true));
  p = WaitForPicture(*cell, Pixels(*cell));
  EXPECT_GE(DistinctColours(p), 2) << f.family;
  ASSERT_TRUE(session.SetZoomRegion(cell.get(), QPoint(0, 0), QPoint(0, 0), false));

  // A resized window is filled to its new size.
  cell->resize(600, 450);
  QTest::qWait(300);
  p = WaitForPicture(*cell);
  ASSERT_EQ(p.size(), 600u * 450);
  EXPECT_GE(DistinctColours(p), 4) << f.family;
  Save(p, 600, 450, std::string("live_") + f.family + "_resized.png");

  // A stalled stream keeps its last picture; a corrupt one crashes nothing.
  ASSERT_EQ(LiveSim::Sim()->command(std::string("stall ") + f.device + " on").rfind("OK", 0), 0u);
  QTest::qWait(400);
  const auto stalled = Pixels(*cell);
  QTest::qWait(400);
  EXPECT_EQ(Pixels(*cell), stalled) << f.family;
  EXPECT_GE(DistinctColours(stalled), 4) << f.family;
  LiveSim::Sim()->command(std::string("stall ") + f.device + " off");
  ASSERT_EQ(LiveSim::Sim()->command(std::string("corrupt ") + f.device + " on").rfind("OK", 0), 0u);
  QTest::qWait(1000);
  LiveSim::Sim()->command(std::string("corrupt ") + f.device + " off");

  // The device drops its connections; closing still frees the port.
  ASSERT_EQ(LiveSim::Sim()->command(std::string("drop ") + f.device).rfind("OK", 0), 0u);
  QTest::qWait(200);
  EXPECT_EQ(session.CloseVideo(cell.get()), 0);
  int port = -1;
  EXPECT_EQ(rig.pool->GetFreePort(&port), 0);
  EXPECT_EQ(port, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, LiveDevsim, ::testing::ValuesIn(kLiveFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.family); });

}  // namespace
