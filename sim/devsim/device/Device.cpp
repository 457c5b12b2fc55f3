/*
 * Runs the connection side of one simulated device. The server socket hands each new connection to
 * a DeviceSession, and pumping, alarms, picture refreshes and drops are fanned out over the
 * session list. What an alarm or setting means is decided by state_, which is asked first. Start,
 * reboot and move all end in listen(), which reads the address from the current network settings,
 * so a changed address takes effect the next time it runs.
 */
#include "sim/devsim/device/Device.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

#include "sim/devsim/media/G711.h"
#include "sim/devsim/session/DeviceSession.h"

namespace devsim {

Device::Device(DeviceConfig config, LoopCache& loops, EpochClock clock, QObject* parent)
    : QObject(parent), state_(std::move(config)), loops_(loops), clock_(std::move(clock)) {
  // Loopback only: no proxy is ever consulted.
  server_.setProxy(QNetworkProxy::NoProxy);
  connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

Device::~Device() {
  // Sessions are plain pointers owned by this list. Deleting them in the body means state_ and the
  // other members still exist while the session destructors run.
  for (DeviceSession* s : sessions_) delete s;
}

bool Device::listen(std::string* error) {
  const simproto::NetworkSettings& net = state_.network();
  if (!server_.listen(QHostAddress(QString::fromStdString(net.ip)), net.port)) {
    *error = state_.config().name + ": cannot listen on " + net.ip + ":" + std::to_string(net.port) + ": " +
             server_.errorString().toStdString();
    return false;
  }
  boundIp_ = net.ip;
  boundPort_ = server_.serverPort();
  // When port 0 was configured, the settings take the port the system picked, so the next listen()
  // asks for that same number.
  state_.keepBoundPort(boundPort_);
  return true;
}

void Device::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    sessions_.push_back(new DeviceSession(*this, socket));
  }
}

size_t Device::liveStreamCount() const {
  size_t open = 0;
  for (const DeviceSession* s : sessions_) open += s->liveStreamCount();
  return open;
}

void Device::sessionClosed(DeviceSession* session) {
  // The session leaves the list at once but is destroyed later, because the call can come from
  // inside that session's own code. A session no longer listed is ignored, so it is not scheduled
  // for deletion twice.
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
    if (*it == session) {
      sessions_.erase(it);
      session->deleteLater();
      return;
    }
  }
}

LoopRequest Device::loopRequest(int channel, simproto::StreamKind kind) const {
  const DeviceConfig& cfg = state_.config();
  // The channel must exist: it is used as an index here without a check.
  const ChannelConfig& c = cfg.channels[static_cast<size_t>(channel)];
  const bool sub = kind == simproto::StreamKind::kSub;
  LoopRequest r;
  r.fps = sub ? c.subFps : c.fps;
  r.look = ChannelLook(cfg.name, channel, sub, sub ? c.subWidth : c.width, sub ? c.subHeight : c.height, r.fps);
  const simproto::PtzPosition p = state_.position(channel);
  r.look.pan = p.pan;
  r.look.tilt = p.tilt;
  r.look.zoom = p.zoom;
  return r;
}

const std::vector<uint8_t>& Device::toneSecond() {
  // The pitch comes from the device name: a hash of 1234 gives 300 + 1234 % 600 = 334 Hz.
  if (tone_.empty()) tone_ = ToneSecond(300 + static_cast<int>(TextHash(state_.config().name) % 600), true);
  return tone_;
}

const std::vector<uint8_t>& Device::pictureBytes(const ScheduledRecord& record) {
  // The name alone is the key, so a picture keeps the PTZ position of its first request. A failed
  // encoding is stored as an empty picture and not tried again.
  auto it = pictures_.find(record.name);
  if (it != pictures_.end()) return it->second;
  PictureSpec look = loopRequest(record.channel, simproto::StreamKind::kMain).look;
  look.subCaption = record.name;
  std::string error;
  std::vector<uint8_t> jpeg = EncodeJpeg(look, &error);
  if (jpeg.empty()) std::fprintf(stderr, "devsim: %s\n", error.c_str());
  return pictures_[record.name] = std::move(jpeg);
}

void Device::pump(int64_t steadyMs, int64_t epochMs) {
  // A session may close itself while pumping; iterate over a copy.
  const std::vector<DeviceSession*> sessions = sessions_;
  for (DeviceSession* s : sessions) s->pump(steadyMs, epochMs);
}

bool Device::raiseAlarm(simproto::AlarmKind kind, int channel, bool active) {
  simproto::AlarmEvent event;
  if (!state_.raiseAlarm(kind, channel, active, &event)) return false;
  for (DeviceSession* s : sessions_) s->pushAlarm(event);
  return true;
}

void Device::refreshPictures(int channel) {
  for (DeviceSession* s : sessions_) s->refreshPictures(channel);
}

void Device::fireScripted(const ScriptedAlarm& a) {
  raiseAlarm(a.kind, a.channel, true);
  if (a.durationSeconds > 0) {
    // The alarm is captured by value because the timer outlives this call. With a duration of 0 no
    // end is scheduled and the alarm stays on.
    QTimer::singleShot(a.durationSeconds * 1000, this, [this, a] { raiseAlarm(a.kind, a.channel, false); });
  }
}

void Device::startScript() {
  for (const ScriptedAlarm& a : state_.config().alarms) {
    QTimer::singleShot(a.atSeconds * 1000, this, [this, a] {
      fireScripted(a);
      // The repeat counts from the first firing: a start at 10 s with a period of 30 s fires at
      // 10, 40 and 70 s.
      if (a.everySeconds > 0) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, a] { fireScripted(a); });
        timer->start(a.everySeconds * 1000);
      }
    });
  }
}

void Device::dropConnections() {
  // Closing a session can remove it from sessions_, so the loop walks a copy.
  const std::vector<DeviceSession*> sessions = sessions_;
  for (DeviceSession* s : sessions) s->close();
}

void Device::reboot(int seconds) {
  dropConnections();
  // Until the timer calls listen() again, online() is false and new connections find no listener.
  server_.close();
  QTimer::singleShot(seconds * 1000, this, [this] {
    std::string error;
    if (!listen(&error)) std::fprintf(stderr, "devsim: %s\n", error.c_str());
  });
}

void Device::scheduleMove() {
  // The answer to the change goes out first; then the device restarts on its new address.
  QTimer::singleShot(100, this, [this] {
    dropConnections();
    // The server has to stop listening before it can listen elsewhere. If the new address cannot
    // be bound, the device stays offline.
    server_.close();
    std::string error;
    if (!listen(&error)) {
      std::fprintf(stderr, "devsim: %s\n", error.c_str());
      return;
    }
    std::printf("moved %s %s %u\n", state_.config().name.c_str(), boundIp_.c_str(), boundPort_);
    std::fflush(stdout);
  });
}

}  // namespace devsim
