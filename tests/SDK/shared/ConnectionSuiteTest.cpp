// Loss of a device's connection through the exported interface, per adapter: devsim drops the
// device's connections and the connection callback (kind 3) names the login and its address.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {
namespace {

// Collects the calls of the connection callback. The mutex lets a report be added while the test
// thread polls Count(), and it must also be held by code that reads reports directly.
struct LossReportRecord {
  struct Report {
    int login;
    std::string address;
    int port;
  };
  std::mutex mu;
  std::vector<Report> reports;
  static void Lost(int login, const char* address, int port, void* user) {
    auto* r = static_cast<LossReportRecord*>(user);
    std::lock_guard<std::mutex> lock(r->mu);
    // A null address is stored as an empty string, because building a std::string from a null
    // pointer is undefined.
    r->reports.push_back({login, address ? address : "", port});
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu);
    return reports.size();
  }
};

class ConnectionSuite : public AdapterSuite {
 protected:
  void SetUp() override {
    AdapterSuite::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the registration would go on after a failed set-up.
    if (HasFatalFailure()) return;
    // The cast to void* hides the signature of Lost from the compiler, so a change to its
    // parameters has to be matched by hand.
    adapter->SetMessageCallback(QELV_CALLBACK_CONNECTION, reinterpret_cast<void*>(&LossReportRecord::Lost), &lost);
  }
  void TearDown() override {
    // The test framework runs TearDown even after a fatal failure in SetUp, hence the null check.
    // The callback is cleared here while lost, its user pointer, still exists.
    if (adapter) adapter->SetMessageCallback(QELV_CALLBACK_CONNECTION, nullptr, nullptr);
  }

  // Logs in to device A and, where the adapter watches the link only while streaming, starts a
  // live stream; returns the login.
  int Connect(int* live) {
    const int login = Login('A', "right");
    // *live is left alone on this path, so callers start it at 0, which Disconnect takes as no
    // stream to stop.
    if (login == 0 || Row().loss != LossReport::kWhileStreaming) return login;
    int error = kErrorUntouched;
    *live = adapter->StartRealPlay(login, 0, kQelvSubStream, &StreamRecord::Data, &stream, &error);
    EXPECT_NE(*live, 0) << "error " << error;
    // Waiting for data makes sure the stream is really running before a test drops the connection.
    EXPECT_TRUE(WaitFor([&] { return stream.Count() > 0; }, 15000));
    return login;
  }

  void Disconnect(int login, int live) {
    if (live != 0) adapter->StopRealPlay(live, login, 0);
    adapter->Logout(login);
  }

  LossReportRecord lost;
  StreamRecord stream;
};

TEST_P(ConnectionSuite, DroppedConnectionIsReportedWithTheLoginAndItsAddress) {
  int live = 0;
  const int login = Connect(&live);
  ASSERT_NE(login, 0);
  ASSERT_EQ(Command("drop " + DeviceName('A')), "OK");
  EXPECT_TRUE(WaitFor([&] { return lost.Count() > 0; }, 15000)) << "the loss reached the connection callback";
  Disconnect(login, live);
  const simtest::Endpoint device = Device('A');
  // Locked after Disconnect, so that a report arriving during the stop or the logout is not held
  // up on the mutex.
  std::lock_guard<std::mutex> lock(lost.mu);
  for (const auto& report : lost.reports) {
    EXPECT_EQ(report.login, login);
    EXPECT_EQ(report.address, device.ip);
    EXPECT_EQ(report.port, device.port);
  }
}

TEST_P(ConnectionSuite, LogoutIsNotReportedAsALoss) {
  int live = 0;
  const int login = Connect(&live);
  ASSERT_NE(login, 0);
  Disconnect(login, live);
  // Gives a late report time to arrive; an immediate count could be 0 merely because it was read
  // too early.
  Pause(500);
  EXPECT_EQ(lost.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Adapters, ConnectionSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
