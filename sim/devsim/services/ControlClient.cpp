#include "sim/devsim/services/ControlClient.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace devsim {

namespace {
// Longest command line accepted; a peer sending more without a newline is cut off.
constexpr size_t kMaxLine = 1024;

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

ControlClient::ControlClient(int fd, Execute execute, QObject* parent)
    : QObject(parent),
      fd_(fd),
      execute_(std::move(execute)),
      readable_(fd, QSocketNotifier::Read),
      writable_(fd, QSocketNotifier::Write) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  writable_.setEnabled(false);
  connect(&readable_, &QSocketNotifier::activated, this, [this] { readInput(); });
  connect(&writable_, &QSocketNotifier::activated, this, [this] { writeOutput(); });
}

ControlClient::~ControlClient() {
  readable_.setEnabled(false);
  writable_.setEnabled(false);
  ::close(fd_);
}

void ControlClient::readInput() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0) return finish();  // reset: nobody is left to answer
    if (n == 0) {
      inputEnded_ = true;
      readable_.setEnabled(false);
      break;
    }
    // Lines are answered as they arrive, so a long burst never piles up unread.
    input_.append(buf, static_cast<size_t>(n));
    if (!answerCompleteLines()) return finish();
  }
  // A last command without its newline still counts once the input has ended.
  if (inputEnded_) {
    answerLine(std::move(input_));
    input_.clear();
  }
  writeOutput();
}

bool ControlClient::answerCompleteLines() {
  size_t from = 0;
  for (size_t nl; (nl = input_.find('\n', from)) != std::string::npos; from = nl + 1) {
    if (nl - from > kMaxLine) return false;
    answerLine(input_.substr(from, nl - from));
  }
  input_.erase(0, from);
  return input_.size() <= kMaxLine;
}

void ControlClient::answerLine(std::string line) {
  line = Trimmed(line);
  if (line.empty()) return;
  output_ += execute_(line) + "\n";
}

void ControlClient::writeOutput() {
  while (!output_.empty()) {
    const ssize_t n = ::send(fd_, output_.data(), output_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      output_.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return finish();  // the peer is gone
  }
  writable_.setEnabled(!output_.empty());
  if (output_.empty() && inputEnded_) finish();
}

void ControlClient::finish() {
  readable_.setEnabled(false);
  writable_.setEnabled(false);
  deleteLater();
}

}  // namespace devsim
