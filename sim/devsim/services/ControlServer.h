#pragma once
// The control port: one text command per line, one answer line starting with "OK" or "ERR"
// ("list" answers one line per device before its "OK"). Bound to loopback only.
//
//   list                              devices with address, port, state and sessions
//   drop <device>                     closes every connection of the device
//   refuse <device> on|off            refuses logins
//   delay <device> <ms>               answers requests late
//   stall <device> on|off             live and playback streams send nothing
//   corrupt <device> on|off           damages video payloads
//   freeze <device> on|off            answers nothing and sends nothing (keep-alive loss)
//   reboot <device> [seconds]         drops connections and is unreachable for a while (3 s)
//   diskfull <device> on|off          fills (or empties) the disk and raises the alarm
//   alarm <device> <kind> <n> on|off  kind: sensor motion shelter videoloss diskfull diskerror;
//                                     n: channel or alarm input, from 1
//   stats <device>                    counters; a decoder adds each output's source
//                                     (out<n>=none or out<n>=<ip>:<port>/ch<channel>/right|wrong|unknown,
//                                     whether its login fits the device at that address)
//   quit                              ends devsim
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <string>

namespace devsim {

// Hands each accepted descriptor to `accepted` instead of wrapping it in a socket.
class ControlListener : public QTcpServer {
 public:
  std::function<void(qintptr fd)> accepted;

 protected:
  void incomingConnection(qintptr fd) override { accepted(fd); }
};

class Device;
class Simulator;

class ControlServer : public QObject {
 public:
  ControlServer(Simulator& sim, QObject* parent = nullptr);
  bool listen(const std::string& ip, uint16_t port, std::string* error);
  uint16_t port() const { return server_.serverPort(); }

  // Runs one command line and returns the answer (without the final newline).
  std::string execute(const std::string& line);

 private:
  std::string decoderStats(Device& decoder) const;

  Simulator& sim_;
  ControlListener server_;
};

}  // namespace devsim
