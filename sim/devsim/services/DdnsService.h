#pragma once
// The dynamic-DNS service: tells where a device with a given serial can be reached now.
// Speaks the wire protocol (Ping and DdnsQuery only, no login).
#include <QObject>
#include <QTcpServer>

#include <string>

namespace devsim {

class Simulator;

class DdnsService : public QObject {
 public:
  DdnsService(Simulator& sim, QObject* parent = nullptr);
  bool listen(const std::string& ip, uint16_t port, std::string* error);
  uint16_t port() const { return server_.serverPort(); }

 private:
  void serve(class QTcpSocket* socket);
  Simulator& sim_;
  QTcpServer server_;
};

}  // namespace devsim
