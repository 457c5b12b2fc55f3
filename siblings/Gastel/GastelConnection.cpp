/*
 * Runs one non-blocking TCP socket under deadlines. Open connects to a literal loopback address;
 * Query then sends an encoded request and lets ReadReply pull the answer through ReadExactly. Each
 * operation turns its time-out into one absolute deadline, which every wait inside it shares, so
 * many small transfers cannot add up to more than the time allowed.
 */
#include "siblings/Gastel/GastelConnection.h"

#include "siblings/Gastel/include/Gastel.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gastel {
namespace {

// The steady clock is used because a change of the system time must not stretch or shorten a
// deadline.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Never negative, since poll would take a negative time-out as "wait for ever". At 0, poll still
// checks once, so data that has already arrived is accepted.
int RemainingMs(int64_t deadlineMs)
{
    const int64_t left = deadlineMs - NowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on the socket until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, int64_t deadlineMs)
{
    while (true) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, RemainingMs(deadlineMs));
        // An error or hang-up on the socket also counts as ready; the send, recv or getsockopt
        // that follows reports it.
        if (n > 0)
            return true;
        // A signal only restarts the wait, with the remaining time worked out again.
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

bool IsLoopbackLiteral(const std::string& address)
{
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

Connection::~Connection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Call it once per object. After a failure the descriptor may stay in m_fd, and the destructor
// closes it.
bool Connection::Open(const std::string& address, int port, int timeoutMs)
{
    if (port <= 0 || port > 65535 || !IsLoopbackLiteral(address))
        return false;
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in);
    } else {
        // The result needs no check: the address passed IsLoopbackLiteral and is not IPv4, so it
        // parses as IPv6.
        inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr);
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in6);
    }
    m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    const int64_t deadline = NowMs() + timeoutMs;
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&storage), length) == 0)
        return true;
    if (errno != EINPROGRESS || !WaitFor(m_fd, POLLOUT, deadline))
        return false;
    // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t errorLength = sizeof(error);
    return getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0;
}

bool Connection::SendAll(const std::vector<uint8_t>& bytes, int64_t deadlineMs)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an error
        // instead of a SIGPIPE that could end the process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && WaitFor(m_fd, POLLOUT, deadlineMs))
            continue;
        return false;
    }
    return true;
}

// Collects partial reads until `size` bytes are there. A size of 0, as for an empty body, succeeds
// without touching the socket; a peer that closes early gives GASTEL_BAD_ANSWER.
int Connection::ReadExactly(uint8_t* out, size_t size, int64_t deadlineMs)
{
    size_t got = 0;
    while (got < size) {
        if (!WaitFor(m_fd, POLLIN, deadlineMs))
            return GASTEL_TIMEOUT;
        const ssize_t n = ::recv(m_fd, out + got, size - got, 0);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return GASTEL_BAD_ANSWER;
    }
    return GASTEL_OK;
}

// The connection has no lock, so queries on it must come one at a time. A negative time-out counts
// as 0.
int Connection::Query(const std::string& deviceId, Answer* answer, int timeoutMs)
{
    if (m_fd < 0)
        return GASTEL_BAD_ARGUMENT;
    const int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    // A new number for each query, starting at 1, lets ReadReply tell this answer from a late one
    // to an earlier query.
    const uint32_t sequence = ++m_sequence;
    if (!SendAll(EncodeQuery(sequence, deviceId), deadline))
        return GASTEL_SEND_FAILED;
    return ReadReply([this, deadline](uint8_t* out, size_t size) { return ReadExactly(out, size, deadline); },
                     sequence, answer);
}

}  // namespace gastel
