#pragma once
// Answers LAN search probes on a UDP port, to loopback senders only: one answer per online
// device of the asked family.
#include <QObject>
#include <QUdpSocket>

#include <string>

namespace devsim {

class Simulator;

class SearchResponder : public QObject {
 public:
  SearchResponder(Simulator& sim, QObject* parent = nullptr);
  bool listen(const std::string& ip, uint16_t port, std::string* error);
  uint16_t port() const { return socket_.localPort(); }

 private:
  void readProbes();
  Simulator& sim_;
  QUdpSocket socket_;
};

}  // namespace devsim
