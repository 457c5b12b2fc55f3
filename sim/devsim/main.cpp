// devsim: plays the simulated devices of one configuration file on loopback addresses.
extern "C" {
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/devlink/LinkSocket.h"
#include "sim/devsim/services/Simulator.h"
#include "sim/protocol/SimConstants.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: devsim --config FILE [--control-port N] [--search-port N] [--ddns-port N]\n"
               "              [--service-ip 127.x.y.z] [--lifetime SECONDS] [--pre-encode]\n"
               "Ports 0 take any free port; every endpoint is printed when devsim is ready.\n");
}

bool ParsePort(const char* text, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Refuses empty text, trailing characters and values outside 0 to 65535: "80x" stops at the x
  // and "70000" is too large. On refusal *out keeps its value.
  if (end == text || *end || v < 0 || v > 65535) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The encoder's statistics are noise next to devsim's own lines.
  av_log_set_level(AV_LOG_ERROR);
  std::string configPath;
  devsim::SimulatorOptions options;
  options.controlPort = simproto::kDefaultControlPort;
  options.searchPort = simproto::kDefaultSearchPort;
  options.ddnsPort = simproto::kDefaultDdnsPort;
  long lifetime = 0;
  // An option that lacks its value, or whose value fails its test, matches no branch and ends in
  // the usage text at the bottom. Exit code 2 means a bad command line; 1 means the configuration
  // or the start failed.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--config" && hasValue) {
      configPath = argv[++i];
    } else if (a == "--control-port" && hasValue && ParsePort(argv[i + 1], &options.controlPort)) {
      // The condition has already parsed the value, so it only remains to step over it.
      ++i;
    } else if (a == "--search-port" && hasValue && ParsePort(argv[i + 1], &options.searchPort)) {
      ++i;
    } else if (a == "--ddns-port" && hasValue && ParsePort(argv[i + 1], &options.ddnsPort)) {
      ++i;
    } else if (a == "--service-ip" && hasValue && devlink::IsLoopbackAddress(argv[i + 1])) {
      options.serviceIp = argv[++i];
    } else if (a == "--lifetime" && hasValue) {
      lifetime = std::strtol(argv[++i], nullptr, 10);
      // Text without a leading number converts to 0 and is refused here along with negative
      // values.
      if (lifetime <= 0) {
        Usage();
        return 2;
      }
    } else if (a == "--pre-encode") {
      options.preEncode = true;
    } else {
      Usage();
      return 2;
    }
  }
  if (configPath.empty()) {
    Usage();
    return 2;
  }
  devsim::SimConfig config;
  std::string error;
  if (!devsim::LoadSimConfig(configPath, &config, &error)) {
    std::fprintf(stderr, "devsim: %s\n", error.c_str());
    return 1;
  }
  // Created after app, so it is destroyed first and its Qt objects never outlive the application
  // object.
  devsim::Simulator sim(std::move(config), options);
  if (!sim.start(&error)) {
    std::fprintf(stderr, "devsim: %s\n", error.c_str());
    return 1;
  }
  // A stopped parent (a test that died) must not leave devsim running for ever.
  if (lifetime > 0) QTimer::singleShot(static_cast<int>(lifetime * 1000), &app, [] { QCoreApplication::quit(); });
  // Writing to a connection the peer has closed would otherwise end the process; with the signal
  // ignored, the write returns an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  // Printed only after a successful start, so a parent process can wait for "ready" and then use
  // the endpoints listed before it. The flush matters when stdout is a pipe, which is buffered.
  std::printf("%sready\n", sim.endpoints().c_str());
  std::fflush(stdout);
  return app.exec();
}
