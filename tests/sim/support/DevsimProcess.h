#pragma once
// Test helper: runs a devsim process on free loopback ports with a configuration given as
// text, reads the endpoints it prints, talks to its control port, and stops it at the end.
#include <cstdint>
#include <map>
#include <string>

namespace simtest {

// devsim ends by itself after this long even if a test dies without stopping it.
inline constexpr int kDefaultLifetimeSeconds = 180;

struct Endpoint {
  std::string ip;
  uint16_t port = 0;
};

class DevsimProcess {
 public:
  DevsimProcess() = default;
  ~DevsimProcess();

  // Starts devsim; false with `error` when it did not report ready within the deadline.
  bool start(const std::string& configXml, std::string* error);
  // Before start: how long devsim lives at most, so that one a crashed test leaves behind ends by
  // itself. Long runs (a soak) ask for more than the default.
  void setLifetime(int seconds) { lifetimeSeconds_ = seconds; }
  Endpoint device(const std::string& name) const;
  Endpoint control() const { return services_.at("control"); }
  Endpoint search() const { return services_.at("search"); }
  Endpoint ddns() const { return services_.at("ddns"); }

  // One control command; returns its answer line ("OK ..." or "ERR ...").
  std::string command(const std::string& line);

  int pid() const { return pid_; }

 private:
  // Read one line of devsim's output within timeoutMs; false at the deadline or at its end.
  bool readLine(std::string* line, int timeoutMs);

  // Started with posix_spawn: a vfork-like child running instrumented code would disturb the
  // thread checker's view of this process.
  int pid_ = -1;
  int lifetimeSeconds_ = kDefaultLifetimeSeconds;
  int out_ = -1;  // devsim's standard output
  std::string pending_;
  std::string configPath_;
  std::map<std::string, Endpoint> devices_;
  std::map<std::string, Endpoint> services_;
};

// A device block for test configurations.
std::string DeviceXml(const std::string& name, const std::string& family, const std::string& extra = "",
                      const std::string& children = "");

}  // namespace simtest
