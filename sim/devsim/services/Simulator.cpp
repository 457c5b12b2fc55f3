/*
 * Builds the devices and side services from one configuration and drives the devices from a single
 * timer. start() must succeed before anything is paced: it encodes loops if asked, opens the
 * device ports, then the enabled services, and last starts the scripts and the tick. The first
 * port that can't be opened ends it, with the reason left in error.
 */
#include "sim/devsim/services/Simulator.h"

#include <QDateTime>

#include "sim/devsim/services/ControlServer.h"
#include "sim/devsim/services/DdnsService.h"
#include "sim/devsim/services/SearchResponder.h"

namespace devsim {

namespace {
// Streams are paced by a fine tick; each stream keeps its own schedule.
constexpr int kTickMs = 4;
}  // namespace

Simulator::Simulator(SimConfig config, SimulatorOptions options, QObject* parent)
    : QObject(parent), config_(std::move(config)), options_(options), loops_(options.encoderThreads) {
  for (const DeviceConfig& d : config_.devices) {
    devices_.push_back(new Device(d, loops_, [] { return QDateTime::currentMSecsSinceEpoch(); }, this));
  }
  control_ = std::make_unique<ControlServer>(*this);
  search_ = std::make_unique<SearchResponder>(*this);
  ddns_ = std::make_unique<DdnsService>(*this);
  ticker_.setTimerType(Qt::PreciseTimer);
  connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
}

Simulator::~Simulator() {
  // QObject would delete these children only after the members, including the loop cache handed to
  // each device, were gone. Deleting them here comes before that, and a deleted child leaves its
  // parent's list, so it is not deleted twice.
  ticker_.stop();
  for (Device* d : devices_) delete d;
}

// Names are compared exactly; with duplicates the first configured device is returned.
Device* Simulator::find(const std::string& name) const {
  for (Device* d : devices_) {
    if (d->state().config().name == name) return d;
  }
  return nullptr;
}

bool Simulator::start(std::string* error) {
  if (options_.preEncode) {
    for (Device* d : devices_) {
      for (int c = 0; c < d->state().channelCount(); ++c) {
        // Two loops per channel: a device with 4 channels asks for 8 here, before any port is
        // open.
        loops_.getNow(d->loopRequest(c, simproto::StreamKind::kMain));
        loops_.getNow(d->loopRequest(c, simproto::StreamKind::kSub));
      }
    }
  }
  for (Device* d : devices_) {
    if (!d->listen(error)) return false;
  }
  const std::string& ip = options_.serviceIp;
  if (options_.controlPort >= 0 && !control_->listen(ip, static_cast<uint16_t>(options_.controlPort), error)) return false;
  if (options_.searchPort >= 0 && !search_->listen(ip, static_cast<uint16_t>(options_.searchPort), error)) return false;
  if (options_.ddnsPort >= 0 && !ddns_->listen(ip, static_cast<uint16_t>(options_.ddnsPort), error)) return false;
  for (Device* d : devices_) d->startScript();
  steady_.start();
  ticker_.start(kTickMs);
  return true;
}

std::string Simulator::endpoints() const {
  std::string out;
  for (Device* d : devices_) {
    out += "device " + d->state().config().name + " " + d->boundIp() + " " + std::to_string(d->boundPort()) + "\n";
  }
  // The port is read from the listening socket, because with option 0 the system has picked it;
  // the lines are therefore meaningful only after start().
  if (options_.controlPort >= 0) out += "control " + options_.serviceIp + " " + std::to_string(control_->port()) + "\n";
  if (options_.searchPort >= 0) out += "search " + options_.serviceIp + " " + std::to_string(search_->port()) + "\n";
  if (options_.ddnsPort >= 0) out += "ddns " + options_.serviceIp + " " + std::to_string(ddns_->port()) + "\n";
  return out;
}

void Simulator::tick() {
  // Both clocks are read once per tick, so all devices see the same moment. The steady one does
  // not jump when the host's time is set.
  const int64_t steady = steady_.elapsed();
  const int64_t epoch = QDateTime::currentMSecsSinceEpoch();
  for (Device* d : devices_) d->pump(steady, epoch);
}

}  // namespace devsim
