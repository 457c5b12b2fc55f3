#pragma once
// Test helper: runs a devsim process on free loopback ports with a configuration given as
// text, reads the endpoints it prints, talks to its control port, and stops it at the end.
#include <QProcess>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace simtest {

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
  Endpoint device(const std::string& name) const;
  Endpoint control() const { return services_.at("control"); }
  Endpoint search() const { return services_.at("search"); }
  Endpoint ddns() const { return services_.at("ddns"); }

  // One control command; returns its answer line ("OK ..." or "ERR ...").
  std::string command(const std::string& line);

  qint64 pid() const { return process_ ? process_->processId() : 0; }

  // Reads further lines devsim printed (for example "moved ...").
  std::string output();

 private:
  std::unique_ptr<QProcess> process_;
  std::string configPath_;
  std::map<std::string, Endpoint> devices_;
  std::map<std::string, Endpoint> services_;
};

// A device block for test configurations.
std::string DeviceXml(const std::string& name, const std::string& family, const std::string& extra = "",
                      const std::string& children = "");

}  // namespace simtest
