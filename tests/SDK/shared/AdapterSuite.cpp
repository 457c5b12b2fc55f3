/*
 * Runs the shared adapter tests against a simulated set of devices and caches the loaded plug-ins
 * for the whole process. Each test suite starts its own devsim, and SetUp then hands the test the
 * plug-in of its row, loading it on first use. A devsim or plug-in that fails to start leaves a
 * null pointer and a stored reason, which SetUp reports for each affected test. Plug-ins outlive
 * the suites and are released by a global test environment after the last test.
 */
#include "tests/SDK/shared/AdapterSuite.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace adaptersuite {

namespace {

// The families devsim plays, with the number each device's MAC carries.
const std::map<std::string, int>& FamilyNumbers() {
  static const std::map<std::string, int> numbers = {{"GT", 1}, {"KLW", 2}, {"SK", 3}, {"YOKO", 4}};
  return numbers;
}

// The family number fills the second digit of its group, so it must stay a single digit. Any
// letter but 'A' counts as device B.
std::string Mac(int family, char which) {
  return "00:1A:2B:00:0" + std::to_string(family) + ":0" + std::string(1, which == 'A' ? '1' : '2');
}

// The world is the same for every row: an A and a B device for each family, with explicit channels
// for A alone.
std::string WorldXml() {
  const std::string type = "type=\"" + std::to_string(kDeviceTypeCode) + "\"";
  const std::string channelsA = "<Channels count=\"" + std::to_string(kDeviceAChannels) + "\" width=\"" +
                                std::to_string(kMainWidth) + "\" height=\"" + std::to_string(kMainHeight) +
                                "\" fps=\"" + std::to_string(kMainFps) +
                                "\" subWidth=\"" + std::to_string(kSubWidth) + "\" subHeight=\"" +
                                std::to_string(kSubHeight) + "\" subFps=\"10\"/>";
  std::string xml = "<DevSim>";
  for (const auto& family : FamilyNumbers()) {
    xml += simtest::DeviceXml(family.first + "-A", family.first,
                              type + " mac=\"" + Mac(family.second, 'A') + "\"", channelsA);
    xml += simtest::DeviceXml(family.first + "-B", family.first, type + " mac=\"" + Mac(family.second, 'B') + "\"");
  }
  return xml + "</DevSim>";
}

// A plug-in is loaded and initialised once and stays loaded until the process ends, as in the
// program; a failed load is remembered so every test of that row fails with the reason.
struct LoadedPlugin {
  // Null when loading or initialising failed, and again after the release; error then holds the
  // reason.
  std::unique_ptr<CAdapterLoader> loader;
  std::string error;
};

std::mutex& PluginsLock() {
  // A local static is built on first use, so it does not depend on the order in which globals are
  // initialised.
  static std::mutex mu;
  return mu;
}

std::map<std::string, LoadedPlugin>& Plugins() {
  static std::map<std::string, LoadedPlugin> plugins;
  return plugins;
}

LoadedPlugin& PluginOf(const AdapterRow& row) {
  // Held through the whole load, so two callers cannot load the same plug-in twice.
  std::lock_guard<std::mutex> lock(PluginsLock());
  std::map<std::string, LoadedPlugin>& plugins = Plugins();
  auto it = plugins.find(row.name);
  if (it != plugins.end()) return it->second;
  // The entry is made before loading, so a failure is cached too and not retried. References to
  // map elements stay valid when others are added, so the result can be used after the lock is
  // gone.
  LoadedPlugin& plugin = plugins[row.name];
  const char* stage = std::getenv("TAVREN_STAGE_DIR");
  if (!stage) {
    plugin.error = "TAVREN_STAGE_DIR is not set";
    return plugin;
  }
  const std::string path = std::string(stage) + "/SDK/" + row.name + "/lib" + row.name + ".so";
  auto loader = std::make_unique<CAdapterLoader>();
  std::string error;
  if (!loader->Load(path, &error)) {
    plugin.error = "cannot load " + path + ": " + error;
  } else if (!loader->InitSDK(row.protocolId)) {
    plugin.error = row.name + ": Qelv_InitSDK failed";
  } else {
    plugin.loader = std::move(loader);
  }
  return plugin;
}

class ReleaseAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseAdapters(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object.
const ::testing::Environment* const g_releaseAtEnd = ::testing::AddGlobalTestEnvironment(new ReleaseAtEnd);

}  // namespace

void ReleaseAdapters() {
  std::lock_guard<std::mutex> lock(PluginsLock());
  for (auto& entry : Plugins()) {
    // UnInitSDK needs the library still loaded, so it comes before the reset. Entries stay in the
    // map, so a later SetUp fails with "released" instead of loading again. An adapter pointer
    // taken earlier is dangling after this.
    if (entry.second.loader) entry.second.loader->UnInitSDK();
    entry.second.loader.reset();
    entry.second.error = "released";
  }
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check counts a condition that came true during the final sleep; with a timeout of 0
  // it is the only check.
  return done();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

simtest::DevsimProcess* AdapterSuite::sim_ = nullptr;
std::string AdapterSuite::simError_;

void AdapterSuite::SetUpTestSuite() {
  sim_ = new simtest::DevsimProcess;
  simError_.clear();
  // A failure is only recorded here; SetUp turns it into a failure of each test with this text.
  if (!sim_->start(WorldXml(), &simError_)) {
    delete sim_;
    sim_ = nullptr;
    return;
  }
  // The vendor libraries read the search port at each search.
  setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim_->search().port).c_str(), 1);
}

void AdapterSuite::TearDownTestSuite() { StopDevsim(); }

void AdapterSuite::StopDevsim() {
  // Deleting null does nothing, so a test may stop devsim early and the suite's teardown can still
  // call this. Device, Stats and Command need it running.
  delete sim_;
  sim_ = nullptr;
}

void AdapterSuite::SetUp() {
  // A failed assertion here skips the test body but TearDown still runs, with adapter null.
  ASSERT_NE(sim_, nullptr) << "devsim did not start: " << simError_;
  LoadedPlugin& plugin = PluginOf(Row());
  ASSERT_NE(plugin.loader, nullptr) << plugin.error;
  adapter = plugin.loader.get();
}

std::string AdapterSuite::DeviceName(char which) const { return Row().family + "-" + std::string(1, which); }

std::string AdapterSuite::DeviceMac(char which) const { return Mac(FamilyNumbers().at(Row().family), which); }

simtest::Endpoint AdapterSuite::Device(char which) const { return sim_->device(DeviceName(which)); }

int AdapterSuite::Login(char which, const char* password, LOGIN_DEVICE_INFO* info) {
  const simtest::Endpoint e = Device(which);
  // Receives the device data when the caller passes no info, so the adapter gets a valid pointer
  // either way.
  LOGIN_DEVICE_INFO local{};
  return adapter->LoginDevice(e.ip.c_str(), e.port, "admin", password, info ? info : &local, kQelvLoginByAddress);
}

std::map<std::string, long long> AdapterSuite::Stats(char which) {
  std::map<std::string, long long> values;
  // The reply is split at spaces and each word at its first '=': "logins=3 failed=1" gives logins
  // 3 and failed 1. Words without '=' are skipped.
  std::istringstream in(sim_->command("stats " + DeviceName(which)));
  std::string word;
  while (in >> word) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) values[word.substr(0, eq)] = std::atoll(word.c_str() + eq + 1);
  }
  // Without this check a missing counter could pass for 0 when a test looks it up with [].
  if (!values.count("logins") || !values.count("failed") || !values.count("sessions")) {
    ADD_FAILURE() << "devsim gave no counters for " << DeviceName(which);
  }
  return values;
}

std::string AdapterSuite::Command(const std::string& line) { return sim_->command(line); }

}  // namespace adaptersuite
