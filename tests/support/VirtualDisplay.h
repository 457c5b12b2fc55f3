#pragma once
// An Xvfb server of a test's own, on a free display number; stopped by the destructor.
#include <sys/types.h>

#include <string>

namespace testsupport {

class VirtualDisplay {
 public:
  explicit VirtualDisplay(const char* screen = "640x480x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server could not be started.
  const std::string& name() const { return name_; }
  // Whether the server is still running (one that lost its display number to another server
  // ends soon after it reported it).
  bool alive() const;
  // The server's process, -1 when it could not be started.
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Reads the display number Xvfb writes to its -displayfd: digits, then a newline, possibly in
// separate writes. Reads up to the newline (the server dies of a closed pipe otherwise). -1 on
// timeout, end of file or a malformed answer.
int ReadDisplayNumber(int fd, int timeoutMs);

}  // namespace testsupport
