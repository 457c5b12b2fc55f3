#pragma once
// An Xvfb server of the test's own on a free display number, stopped by the destructor.
#include <string>

#include <sys/types.h>

namespace mosarotest {

class XvfbServer {
public:
    // Starts Xvfb and waits (at most `timeoutMs`) for it to report its display number.
    explicit XvfbServer(int timeoutMs = 10000);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace mosarotest
