/*
 * Treats each datagram as one whole probe and sends one answer datagram per matching device back
 * to the probe's sender. Nothing is kept between probes, and a probe that is malformed, of another
 * type or without a matching device gets no answer at all.
 */
#include "sim/devsim/services/SearchResponder.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>

#include "sim/devsim/device/Device.h"
#include "sim/devsim/services/Simulator.h"

namespace devsim {

SearchResponder::SearchResponder(Simulator& sim, QObject* parent) : QObject(parent), sim_(sim) {
  socket_.setProxy(QNetworkProxy::NoProxy);
  connect(&socket_, &QUdpSocket::readyRead, this, [this] { readProbes(); });
}

bool SearchResponder::listen(const std::string& ip, uint16_t port, std::string* error) {
  if (!socket_.bind(QHostAddress(QString::fromStdString(ip)), port)) {
    *error = "search port " + ip + ":" + std::to_string(port) + ": " + socket_.errorString().toStdString();
    return false;
  }
  return true;
}

void SearchResponder::readProbes() {
  // Qt signals readyRead again only after the waiting datagrams have been read, so the queue is
  // emptied here and a bad probe is skipped with continue, not return.
  while (socket_.hasPendingDatagrams()) {
    const QNetworkDatagram dg = socket_.receiveDatagram(64 * 1024);
    // Answers never leave the host.
    if (!dg.senderAddress().isLoopback()) continue;
    const QByteArray data = dg.data();
    // A new assembler for each datagram keeps the bytes of a truncated probe from running into the
    // next one. Just the first message of a datagram is looked at.
    simproto::MessageAssembler assembler;
    assembler.feed(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    simproto::MessageHeader header;
    std::vector<uint8_t> body;
    if (!assembler.next(&header, &body) || header.type != static_cast<uint16_t>(simproto::MsgType::kSearchProbe)) {
      continue;
    }
    simproto::ByteReader r(body);
    const auto family = static_cast<simproto::Family>(r.u8());
    if (!r.ok()) continue;
    for (Device* d : sim_.devices()) {
      const DeviceConfig& c = d->state().config();
      if (!d->online() || (family != simproto::Family::kAny && family != c.family)) continue;
      const simproto::NetworkSettings& net = d->state().network();
      simproto::SearchAnswer a;
      a.name = c.name;
      a.family = c.family;
      // Address and port are the bound ones, while mask and gateway below come from the device's
      // network settings.
      a.ip = d->boundIp();
      a.port = d->boundPort();
      a.mac = c.mac;
      a.typeCode = c.typeCode;
      a.mask = net.mask;
      a.gateway = net.gateway;
      simproto::ByteWriter w;
      a.write(w);
      const std::vector<uint8_t> msg =
          simproto::EncodeMessage(static_cast<uint16_t>(simproto::MsgType::kSearchAnswer), 0, w.data());
      socket_.writeDatagram(reinterpret_cast<const char*>(msg.data()), static_cast<qint64>(msg.size()),
                            dg.senderAddress(), static_cast<quint16>(dg.senderPort()));
    }
  }
}

}  // namespace devsim
