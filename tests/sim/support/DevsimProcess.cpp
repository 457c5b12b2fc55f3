/*
 * Runs the devsim program as a child process for tests and talks to it. start writes the
 * configuration to a temporary file, launches the program with its output on a pipe and reads the
 * addresses it prints until it says "ready". Those lines fill the tables that device and command
 * look in, so both depend on start having run. The destructor asks the child to quit, kills it if
 * it lingers, and removes the file.
 */
#include "tests/sim/support/DevsimProcess.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace simtest {

namespace {
constexpr int kReadyTimeoutMs = 20000;
}  // namespace

DevsimProcess::~DevsimProcess() {
  if (pid_ > 0) {
    // The answer is ignored: if the request fails, the loop below runs out after 300 waits of 10
    // ms, about 3 seconds, and the child is killed.
    command("quit");
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) usleep(10000);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      // Waiting after the kill collects the exit status, so no zombie process is left behind.
      waitpid(pid_, &status, 0);
    }
  }
  // Closed once the child has been dealt with, since writing to a pipe without a reader would end
  // it with SIGPIPE during its shutdown.
  if (out_ >= 0) close(out_);
  if (!configPath_.empty()) std::remove(configPath_.c_str());
}

bool DevsimProcess::readLine(std::string* line, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Buffered text is looked at before the clock, because one read can bring several lines; the
    // later ones are returned without polling.
    const size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      *line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p {out_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides whether to
    // give up.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof(buf));
    // Zero means the child's end of the pipe is closed, usually because it has exited.
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

bool DevsimProcess::start(const std::string& configXml, std::string* error) {
  const char* stage = std::getenv("TAVREN_STAGE_DIR");
  if (!stage) {
    *error = "TAVREN_STAGE_DIR is not set";
    return false;
  }
  char path[] = "/tmp/devsim-test-XXXXXX.xml";
  // The 4 is the length of ".xml", which must stay in place while mkstemps replaces the X
  // characters in path.
  const int fd = mkstemps(path, 4);
  if (fd < 0 || write(fd, configXml.data(), configXml.size()) != static_cast<ssize_t>(configXml.size())) {
    if (fd >= 0) close(fd);
    *error = "cannot write a temporary configuration";
    return false;
  }
  close(fd);
  configPath_ = path;
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made on standard output below
  // does not inherit the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    *error = "no pipe";
    return false;
  }
  const std::string program = std::string(stage) + "/bin/devsim";
  const std::string lifetime = std::to_string(lifetimeSeconds_);
  // The ports are passed as 0, and the ones to connect to are learned from the lines the child
  // prints.
  std::vector<std::string> args = {program,       "--config",      configPath_, "--control-port", "0",
                                   "--search-port", "0",           "--ddns-port", "0",            "--lifetime",
                                   lifetime};
  // These pointers refer into args, which must not change until the spawn is done. The list has to
  // end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or readLine would never see the pipe close when the
  // child exits.
  close(pipeFds[1]);
  out_ = pipeFds[0];
  if (rc != 0) {
    // The pid is not defined after a failed spawn; -1 keeps the destructor from signalling some
    // other process.
    pid_ = -1;
    *error = "devsim did not start";
    return false;
  }
  std::string line;
  // The timeout starts anew for each line, so it limits the silence between lines and not the
  // whole start.
  while (readLine(&line, kReadyTimeoutMs)) {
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
  *error = "devsim did not report ready";
  return false;
}

Endpoint DevsimProcess::device(const std::string& name) const {
  auto it = devices_.find(name);
  // An unknown name gives a default Endpoint rather than an error.
  return it == devices_.end() ? Endpoint{} : it->second;
}

std::string DevsimProcess::command(const std::string& line) {
  auto it = services_.find("control");
  if (it == services_.end()) return "ERR no control port";
  QTcpSocket s;
  // A proxy set for the application must not divert this local connection.
  s.setProxy(QNetworkProxy::NoProxy);
  s.connectToHost(QString::fromStdString(it->second.ip), it->second.port);
  if (!s.waitForConnected(3000)) return "ERR cannot connect";
  const std::string text = line + "\n";
  s.write(text.data(), static_cast<qint64>(text.size()));
  std::string answer;
  // Lines are collected until one starts with OK or ERR, which ends the answer. The 5 seconds
  // count from the last data received, and a line that is still incomplete stays in the socket.
  while (s.waitForReadyRead(5000)) {
    while (s.canReadLine()) {
      const std::string l = s.readLine().trimmed().toStdString();
      if (l.rfind("OK", 0) == 0 || l.rfind("ERR", 0) == 0) return answer + l;
      answer += l + "\n";
    }
  }
  return "ERR no answer";
}

std::string DeviceXml(const std::string& name, const std::string& family, const std::string& extra,
                      const std::string& children) {
  // The attributes in extra join the fixed ones, so they must not repeat one of them: XML forbids
  // duplicates. Default channels are added unless children has its own "<Channels"; a lone
  // "<Channel index" does not match and still gets them.
  return "<Device name=\"" + name + "\" family=\"" + family +
         "\" ip=\"127.0.0.1\" port=\"0\" user=\"admin\" password=\"right\" " + extra + ">" +
         (children.find("<Channels") == std::string::npos
              ? "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" subWidth=\"176\" subHeight=\"144\" "
                "subFps=\"10\"/>"
              : "") +
         children + "</Device>";
}

}  // namespace simtest
