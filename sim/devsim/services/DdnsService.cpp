/*
 * Answers device lookups over TCP, one reply for each complete message, with the request's
 * sequence number and a status in front. Each connection has its own message assembler, so a
 * request may arrive in pieces or several in one read. A query scans the simulator's device list
 * when it arrives, so the answer names the address and port the device reports at that moment.
 */
#include "sim/devsim/services/DdnsService.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <memory>

#include "sim/devsim/device/Device.h"
#include "sim/devsim/services/Simulator.h"

namespace devsim {

using simproto::MsgType;
using simproto::Status;

namespace {
// Port the answers name for the device's web page.
constexpr uint16_t kDeviceHttpPort = 80;
}  // namespace

DdnsService::DdnsService(Simulator& sim, QObject* parent) : QObject(parent), sim_(sim) {
  server_.setProxy(QNetworkProxy::NoProxy);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
  });
}

bool DdnsService::listen(const std::string& ip, uint16_t port, std::string* error) {
  if (!server_.listen(QHostAddress(QString::fromStdString(ip)), port)) {
    *error = "DDNS port " + ip + ":" + std::to_string(port) + ": " + server_.errorString().toStdString();
    return false;
  }
  return true;
}

void DdnsService::serve(QTcpSocket* s) {
  s->setParent(this);
  // The read handler holds the assembler through the shared pointer, so half a message waits there
  // for the next read, and the assembler is released along with the connection.
  auto assembler = std::make_shared<simproto::MessageAssembler>();
  connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  connect(s, &QTcpSocket::readyRead, s, [this, s, assembler] {
    const QByteArray data = s->readAll();
    assembler->feed(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    simproto::MessageHeader h;
    std::vector<uint8_t> body;
    while (assembler->next(&h, &body)) {
      simproto::ByteWriter w;
      if (h.type == static_cast<uint16_t>(MsgType::kPing)) {
        w.i32(static_cast<int32_t>(Status::kOk));
      } else if (h.type == static_cast<uint16_t>(MsgType::kDdnsQuery)) {
        simproto::ByteReader r(body);
        const std::string id = r.str();
        Device* found = nullptr;
        for (Device* d : sim_.devices()) {
          // A serial that can't be read leaves found null, and r.ok() then decides below between
          // kBadRequest and kNotFound. If two devices share a serial, the later one in the list is
          // named.
          if (r.ok() && d->state().config().serial == id) found = d;
        }
        if (!found) {
          w.i32(static_cast<int32_t>(r.ok() ? Status::kNotFound : Status::kBadRequest));
        } else {
          w.i32(static_cast<int32_t>(Status::kOk));
          simproto::DdnsAnswer a;
          a.address = found->boundIp();
          a.port = found->boundPort();
          a.httpPort = kDeviceHttpPort;
          a.write(w);
        }
      } else {
        w.i32(static_cast<int32_t>(Status::kUnsupported));
      }
      const std::vector<uint8_t> msg = simproto::EncodeMessage(static_cast<uint16_t>(MsgType::kReply), h.seq, w.data());
      s->write(reinterpret_cast<const char*>(msg.data()), static_cast<qint64>(msg.size()));
    }
    // Tested after the loop, so complete messages ahead of the broken bytes have been handled by
    // then.
    if (assembler->failed()) s->abort();
  });
}

}  // namespace devsim
