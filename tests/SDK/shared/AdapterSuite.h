#pragma once
// The fixture every shared adapter test derives from: the row's plug-in, loaded and initialised
// once per process as the program does it, and a devsim per test suite playing two devices of
// each family ("<family>-A" and "<family>-B") on free loopback ports.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "SDK/include/AdapterInterface.h"
#include "tests/SDK/AdapterLoader.h"
#include "tests/SDK/shared/AdapterRows.h"
#include "tests/sim/support/DevsimProcess.h"

namespace adaptersuite {

// Device A: its channels and the main stream of each.
inline constexpr int kDeviceAChannels = 3;
inline constexpr int kMainWidth = 704;
inline constexpr int kMainHeight = 576;
inline constexpr int kMainFps = 25;
inline constexpr int kSubWidth = 352;
inline constexpr int kSubHeight = 288;
// Device type code every simulated device reports; it maps to device type 2 in every adapter.
inline constexpr int kDeviceTypeCode = 20;
inline constexpr int kReportedDeviceType = 2;

// A handle no adapter has given out.
inline constexpr int kUnknownHandle = 3999;

// Waits (bounded) until `done` holds.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
// Lets time pass, to see that nothing more arrives.
void Pause(int ms);

// Releases every plug-in the suite loaded (Qelv_UnInitSDK). The program never does; the suite does
// it once at its very end, so what a plug-in leaves behind at process end is reported by the test
// that ends a process without it, not as an abort of the whole run.
void ReleaseAdapters();

class AdapterSuite : public ::testing::TestWithParam<AdapterRow> {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;

  const AdapterRow& Row() const { return GetParam(); }
  // "<family>-A" or "<family>-B".
  std::string DeviceName(char which) const;
  std::string DeviceMac(char which) const;
  simtest::Endpoint Device(char which) const;
  int Login(char which, const char* password, LOGIN_DEVICE_INFO* info = nullptr);
  // devsim's counters of a device ("logins", "failed", "sessions", ...).
  std::map<std::string, long long> Stats(char which);
  std::string Command(const std::string& line);
  // Ends the suite's devsim before its time (a test that ends its own process).
  static void StopDevsim();

  CAdapterLoader* adapter = nullptr;

 private:
  static simtest::DevsimProcess* sim_;
  static std::string simError_;
};

}  // namespace adaptersuite
