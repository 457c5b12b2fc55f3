#include "tests/sim/support/DevsimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace simtest {

namespace {
// devsim ends by itself after this long even if a test dies without stopping it.
constexpr int kLifetimeSeconds = 180;
constexpr int kReadyTimeoutMs = 20000;
}  // namespace

DevsimProcess::~DevsimProcess() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    command("quit");
    if (!process_->waitForFinished(3000)) {
      process_->kill();
      process_->waitForFinished(3000);
    }
  }
  if (!configPath_.empty()) std::remove(configPath_.c_str());
}

bool DevsimProcess::start(const std::string& configXml, std::string* error) {
  const char* stage = std::getenv("TAVREN_STAGE_DIR");
  if (!stage) {
    *error = "TAVREN_STAGE_DIR is not set";
    return false;
  }
  QTemporaryFile file(QDir::tempPath() + "/devsim-test-XXXXXX.xml");
  file.setAutoRemove(false);
  if (!file.open()) {
    *error = "cannot write a temporary configuration";
    return false;
  }
  file.write(configXml.data(), static_cast<qint64>(configXml.size()));
  file.close();
  configPath_ = file.fileName().toStdString();
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(QString::fromUtf8(stage) + "/bin/devsim",
                  {"--config", QString::fromStdString(configPath_), "--control-port", "0", "--search-port", "0",
                   "--ddns-port", "0", "--lifetime", QString::number(kLifetimeSeconds)});
  if (!process_->waitForStarted(5000)) {
    *error = "devsim did not start";
    return false;
  }
  while (true) {
    if (!process_->canReadLine() && !process_->waitForReadyRead(kReadyTimeoutMs)) {
      *error = "devsim did not report ready";
      return false;
    }
    while (process_->canReadLine()) {
      const std::string line = process_->readLine().trimmed().toStdString();
      if (line == "ready") return true;
      std::istringstream in(line);
      std::string kind, name, ip;
      unsigned port = 0;
      in >> kind;
      if (kind == "device") {
        in >> name >> ip >> port;
        devices_[name] = Endpoint{ip, static_cast<uint16_t>(port)};
      } else {
        in >> ip >> port;
        services_[kind] = Endpoint{ip, static_cast<uint16_t>(port)};
      }
    }
  }
}

Endpoint DevsimProcess::device(const std::string& name) const {
  auto it = devices_.find(name);
  return it == devices_.end() ? Endpoint{} : it->second;
}

std::string DevsimProcess::command(const std::string& line) {
  auto it = services_.find("control");
  if (it == services_.end()) return "ERR no control port";
  QTcpSocket s;
  s.connectToHost(QString::fromStdString(it->second.ip), it->second.port);
  if (!s.waitForConnected(3000)) return "ERR cannot connect";
  const std::string text = line + "\n";
  s.write(text.data(), static_cast<qint64>(text.size()));
  std::string answer;
  while (s.waitForReadyRead(5000)) {
    while (s.canReadLine()) {
      const std::string l = s.readLine().trimmed().toStdString();
      if (l.rfind("OK", 0) == 0 || l.rfind("ERR", 0) == 0) return answer + l;
      answer += l + "\n";
    }
  }
  return "ERR no answer";
}

std::string DevsimProcess::output() {
  process_->waitForReadyRead(100);
  return process_->readAll().toStdString();
}

std::string DeviceXml(const std::string& name, const std::string& family, const std::string& extra,
                      const std::string& children) {
  return "<Device name=\"" + name + "\" family=\"" + family +
         "\" ip=\"127.0.0.1\" port=\"0\" user=\"admin\" password=\"right\" " + extra + ">" +
         (children.find("<Channels") == std::string::npos
              ? "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" subWidth=\"176\" subHeight=\"144\" "
                "subFps=\"10\"/>"
              : "") +
         children + "</Device>";
}

}  // namespace simtest
