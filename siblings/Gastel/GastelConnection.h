#pragma once
// One connection to the dynamic-DNS service: a TCP socket with deadlines on connect, send and
// receive.
#include "siblings/Gastel/GastelWire.h"

#include <cstdint>
#include <string>

namespace gastel {

// True for literal loopback addresses (127.0.0.0/8, ::1): the service is played beside the
// client, and nothing else is ever contacted.
bool IsLoopbackLiteral(const std::string& address);

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open(const std::string& address, int port, int timeoutMs);
    // One query and its answer; a GASTEL_ result code.
    int Query(const std::string& deviceId, Answer* answer, int timeoutMs);

private:
    bool SendAll(const std::vector<uint8_t>& bytes, int64_t deadlineMs);
    // Reads exactly `size` bytes before the deadline: 0, GASTEL_TIMEOUT or GASTEL_BAD_ANSWER.
    int ReadExactly(uint8_t* out, size_t size, int64_t deadlineMs);

    int m_fd = -1;
    uint32_t m_sequence = 0;
};

}  // namespace gastel
