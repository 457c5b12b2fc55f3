#pragma once
// devsim as a whole: the devices of one configuration, the shared loop cache, the pacing tick
// and the side services (control port, LAN search, dynamic DNS).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "sim/devsim/config/SimConfig.h"
#include "sim/devsim/device/Device.h"
#include "sim/devsim/media/LoopCache.h"

namespace devsim {

class ControlServer;
class DdnsService;
class SearchResponder;

struct SimulatorOptions {
  std::string serviceIp = "127.0.0.1";
  int controlPort = -1;  // -1: service off; 0: any free port
  int searchPort = -1;
  int ddnsPort = -1;
  int encoderThreads = 3;
  bool preEncode = false;  // encode every channel's loops before listening
};

class Simulator : public QObject {
 public:
  Simulator(SimConfig config, SimulatorOptions options, QObject* parent = nullptr);
  ~Simulator() override;

  bool start(std::string* error);
  // One line per endpoint, as devsim prints them when it is ready.
  std::string endpoints() const;

  const std::vector<Device*>& devices() const { return devices_; }
  Device* find(const std::string& name) const;
  ControlServer& control() { return *control_; }
  LoopCache& loops() { return loops_; }

 private:
  void tick();

  SimConfig config_;
  SimulatorOptions options_;
  LoopCache loops_;
  std::vector<Device*> devices_;
  std::unique_ptr<ControlServer> control_;
  std::unique_ptr<SearchResponder> search_;
  std::unique_ptr<DdnsService> ddns_;
  QTimer ticker_;
  QElapsedTimer steady_;
};

}  // namespace devsim
