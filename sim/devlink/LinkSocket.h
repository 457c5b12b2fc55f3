#pragma once
// Small POSIX socket helpers of the client library: loopback-only TCP connect with a deadline
// and whole-buffer sends with a deadline.
#include <cstddef>
#include <cstdint>
#include <string>

namespace devlink {

// True for a dotted IPv4 address inside 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& ip);

// A connected, non-blocking TCP socket, or -1.
int ConnectLoopback(const std::string& ip, uint16_t port, int timeoutMs);

// Sends all bytes; false on error or when the socket accepted nothing for timeoutMs.
bool SendAll(int fd, const uint8_t* data, size_t size, int timeoutMs);

}  // namespace devlink
