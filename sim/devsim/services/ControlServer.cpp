/*
 * Runs the text commands that inspect simulated devices and switch their faults. Each accepted
 * connection gets a ControlClient, which passes its lines to execute() and sends back the returned
 * text. execute() splits a line into words, handles the commands without a device first, then
 * looks up the device named by the second word and acts on it. Failures are answered with a line
 * starting with ERR.
 */
#include "sim/devsim/services/ControlServer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTimer>

#include <sstream>
#include <vector>

#include "sim/devsim/device/Device.h"
#include "sim/devsim/services/ControlClient.h"
#include "sim/devsim/services/Simulator.h"

namespace devsim {

namespace {
// Only the exact words are accepted; otherwise `out` is left as it was.
bool OnOff(const std::string& word, bool* out) {
  if (word == "on") {
    *out = true;
    return true;
  }
  if (word == "off") {
    *out = false;
    return true;
  }
  return false;
}

// The whole word must be a number within lo and hi. stoi throws when there are no digits or the
// value overflows, and the `used` check turns down "12x", where it stops after two characters. On
// failure `out` keeps its value.
bool Number(const std::string& word, int lo, int hi, int* out) {
  try {
    size_t used = 0;
    const int v = std::stoi(word, &used);
    if (used != word.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

// The text is appended to the stats answer, so each field starts with a space; a device without
// decoder blocks adds nothing.
std::string ControlServer::decoderStats(Device& decoder) const {
  const DecoderBlocks* blocks = decoder.state().decoder();
  if (!blocks) return std::string();
  std::string out;
  for (int output = 0; output < blocks->outputs(); ++output) {
    const OutputSource s = blocks->source(output);
    out += " out" + std::to_string(output) + "=";
    if (!s.linked) {
      out += "none";
      continue;
    }
    // Whether the decoder could log in to the source it was given.
    std::string login = "unknown";
    for (Device* d : sim_.devices()) {
      // The source is matched against the devices of this simulator by bound address and port. If
      // none matches, the login stays "unknown", since there is no configuration to compare with.
      if (d->boundIp() != s.ip || d->boundPort() != s.port) continue;
      const DeviceConfig& c = d->state().config();
      login = s.user == c.user && s.password == c.password ? "right" : "wrong";
    }
    out += s.ip + ":" + std::to_string(s.port) + "/ch" + std::to_string(s.channel) + "/" + login;
  }
  // Each output's tour: its link mode, then the sources of its enabled entries (never a password).
  for (int output = 0; output < blocks->outputs(); ++output) {
    out += " tour" + std::to_string(output) + "=" + std::to_string(blocks->linkMode(output)) + ":";
    std::string entries;
    // Entries keep their own number when unlinked ones are skipped: with entries 0 and 2 linked,
    // the list shows 0@ and 2@.
    for (int entry = 0; entry < blocks->entryCount(output); ++entry) {
      const OutputSource e = blocks->tourEntry(output, entry);
      if (!e.linked) continue;
      if (!entries.empty()) entries += ",";
      entries += std::to_string(entry) + "@" + e.ip + ":" + std::to_string(e.port) + "/ch" + std::to_string(e.channel);
    }
    out += entries.empty() ? "none" : entries;
  }
  out += " div=" + std::to_string(blocks->screenMode());
  return out;
}

ControlServer::ControlServer(Simulator& sim, QObject* parent) : QObject(parent), sim_(sim) {
  // Without this, a proxy set for the whole application would apply to the listening socket too.
  server_.setProxy(QNetworkProxy::NoProxy);
  server_.accepted = [this](qintptr fd) {
    // The server is the client's parent, so connections still open are deleted with it; otherwise
    // a client deletes itself when it finishes.
    new ControlClient(static_cast<int>(fd), [this](const std::string& line) { return execute(line); }, this);
  };
}

bool ControlServer::listen(const std::string& ip, uint16_t port, std::string* error) {
  if (!server_.listen(QHostAddress(QString::fromStdString(ip)), port)) {
    *error = "control port " + ip + ":" + std::to_string(port) + ": " + server_.errorString().toStdString();
    return false;
  }
  return true;
}

std::string ControlServer::execute(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  const std::string& cmd = w[0];
  if (cmd == "quit") {
    // The zero timer fires once control is back in the event loop, after ControlClient has had its
    // turn to send the answer.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return "OK bye";
  }
  if (cmd == "list") {
    std::string out;
    // One line per device comes before the closing OK, so a reader can take lines until it sees
    // OK.
    for (Device* d : sim_.devices()) {
      const DeviceConfig& c = d->state().config();
      out += c.name + " " + simproto::FamilyName(c.family) + " " + d->boundIp() + " " + std::to_string(d->boundPort()) +
             (d->online() ? " online" : " offline") + " sessions=" + std::to_string(d->sessionCount()) + "\n";
    }
    return out + "OK";
  }
  if (w.size() < 2) return "ERR unknown command or missing device";
  Device* d = sim_.find(w[1]);
  if (!d) return "ERR no device " + w[1];
  // This refers to the device's own fault settings, so assignments below change the device
  // directly.
  DeviceFaults& f = d->state().faults;
  bool on = false;
  // The word count is part of each test. A known command with the wrong count falls through to the
  // on|off check at the end: "drop cam 5" gets the general error there, and "drop cam on" gets
  // "unknown command".
  if (cmd == "drop" && w.size() == 2) {
    d->dropConnections();
    return "OK";
  }
  if (cmd == "reboot" && w.size() <= 3) {
    // Used when no time is given; a time outside 0 to 3600 is refused before the reboot.
    int seconds = 3;
    if (w.size() == 3 && !Number(w[2], 0, 3600, &seconds)) return "ERR seconds 0-3600";
    d->reboot(seconds);
    return "OK";
  }
  if (cmd == "delay" && w.size() == 3) {
    // Number writes straight into the device's delay, and a refused value leaves the former delay
    // in force.
    if (!Number(w[2], 0, 60000, &f.delayMs)) return "ERR milliseconds 0-60000";
    return "OK";
  }
  if (cmd == "stats" && w.size() == 2) {
    // The counters come from the device's state, while sessions and streams are asked of the
    // device at this moment.
    const DeviceCounters& c = d->state().counters;
    return "OK logins=" + std::to_string(c.logins) + " failed=" + std::to_string(c.failedLogins) +
           " frames=" + std::to_string(c.framesSent) + " bytes=" + std::to_string(c.bytesSent) +
           " talk=" + std::to_string(c.talkBytesReceived) + " ptz=" + std::to_string(c.ptzCommands) +
           " sessions=" + std::to_string(d->sessionCount()) + " streams=" + std::to_string(d->liveStreamCount()) +
           " starts=" + std::to_string(c.liveStarts) + decoderStats(*d);
  }
  if (cmd == "alarm" && w.size() == 5) {
    simproto::AlarmKind kind;
    int n = 0;
    if (!simproto::ParseAlarmKind(w[2], &kind)) return "ERR unknown alarm kind " + w[2];
    if (!Number(w[3], 1, 64, &n) || !OnOff(w[4], &on)) return "ERR usage: alarm <device> <kind> <n> on|off";
    // Channels and inputs are typed from 1 but passed on from 0, so "1" becomes index 0.
    return d->raiseAlarm(kind, n - 1, on) ? "OK" : "ERR no such channel or input";
  }
  if (cmd == "ptz" && w.size() == 3) {
    int n = 0;
    if (!Number(w[2], 1, 256, &n)) return "ERR usage: ptz <device> <channel 1-256>";
    simproto::PtzState ps;
    if (d->state().ptzState(n - 1, &ps) != simproto::Status::kOk) return "ERR no PTZ on that channel";
    std::string out = "OK pan=" + std::to_string(ps.position.pan) + " tilt=" + std::to_string(ps.position.tilt) +
                      " zoom=" + std::to_string(ps.position.zoom) + " presets=";
    // Each preset is written as number:pan/tilt/zoom with commas between them, so preset 1 at 10,
    // 5, 0 and preset 2 at rest read "1:10/5/0,2:0/0/0".
    for (size_t i = 0; i < ps.presets.size(); ++i) {
      const simproto::PtzPosition& p = ps.presets[i].second;
      out += (i == 0 ? "" : ",") + std::to_string(ps.presets[i].first) + ":" + std::to_string(p.pan) + "/" +
             std::to_string(p.tilt) + "/" + std::to_string(p.zoom);
    }
    // Each cruise as its number and the preset numbers of its points in order: "1:3/5,2:7".
    out += " cruises=";
    for (size_t i = 0; i < ps.cruises.size(); ++i) {
      out += (i == 0 ? "" : ",") + std::to_string(ps.cruises[i].first) + ":";
      const std::vector<int32_t>& points = ps.cruises[i].second;
      for (size_t k = 0; k < points.size(); ++k) out += (k == 0 ? "" : "/") + std::to_string(points[k]);
    }
    return out;
  }
  // What is left takes a device and on or off, so the switch is parsed once here for the commands
  // below.
  if (w.size() != 3 || !OnOff(w[2], &on)) return "ERR unknown command or missing on|off";
  if (cmd == "refuse") {
    f.refuseLogin = on;
  } else if (cmd == "stall") {
    f.stall = on;
  } else if (cmd == "corrupt") {
    f.corrupt = on;
  } else if (cmd == "freeze") {
    f.freeze = on;
  } else if (cmd == "diskfull") {
    // The command names no channel or input, so -1 is passed in place of an index.
    d->raiseAlarm(simproto::AlarmKind::kDiskFull, -1, on);
  } else {
    return "ERR unknown command " + cmd;
  }
  return "OK";
}

}  // namespace devsim
