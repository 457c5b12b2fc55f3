/*
 * One background thread accepts loopback TCP connections, serves them one after another and
 * answers each complete query from the device table or as the mode says. The constructor binds and
 * listens before it starts the thread, so the port is known and clients may connect as soon as it
 * returns. Both loops poll in short steps to notice the stop flag, which lets the destructor join
 * without a client's help.
 */
#include "DdnsTestServer.h"

#include "sim/protocol/Messages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace gasteltest {
namespace {
constexpr int kPollMs = 20;
}

DdnsTestServer::DdnsTestServer(std::map<std::string, DeviceAnswer> devices, ServerMode mode)
    : m_devices(std::move(devices)), m_mode(mode)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(m_listen, 8);
    // The port was left zero, so the kernel picked a free one; it is read back here.
    socklen_t len = sizeof(addr);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Run(); });
}

DdnsTestServer::~DdnsTestServer()
{
    m_stop = true;
    // Joined before the close, so the thread never polls a descriptor that is already closed.
    m_thread.join();
    ::close(m_listen);
}

void DdnsTestServer::Run()
{
    while (!m_stop.load()) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client >= 0) {
            // Further clients wait in the listen backlog until this one leaves.
            Serve(client);
            ::close(client);
        }
    }
}

void DdnsTestServer::Serve(int client)
{
    simproto::MessageAssembler assembler;
    while (!m_stop.load()) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        uint8_t buf[4096];
        const ssize_t n = ::recv(client, buf, sizeof(buf), 0);
        if (n <= 0)
            return;
        // TCP may split or join messages, so the assembler lives as long as the connection and the
        // loop below takes out all that are complete.
        assembler.feed(buf, static_cast<size_t>(n));
        simproto::MessageHeader h;
        std::vector<uint8_t> body;
        while (assembler.next(&h, &body)) {
            // Counted before the mode is looked at, so unanswered queries count too.
            ++m_queries;
            if (m_mode == ServerMode::kHangUp)
                return;
            if (m_mode == ServerMode::kSilent)
                continue;
            simproto::ByteReader r(body);
            const std::string id = r.str();
            simproto::ByteWriter w;
            const auto it = m_devices.find(id);
            // A message of another type gets the same not-found reply as an unknown id.
            if (h.type != static_cast<uint16_t>(simproto::MsgType::kDdnsQuery) || it == m_devices.end()) {
                w.i32(static_cast<int32_t>(simproto::Status::kNotFound));
            } else {
                w.i32(static_cast<int32_t>(simproto::Status::kOk));
                simproto::DdnsAnswer a;
                a.address = it->second.address;
                a.port = it->second.port;
                a.httpPort = it->second.httpPort;
                a.mediaPort = it->second.mediaPort;
                a.write(w);
            }
            // The reply repeats the query's sequence number. MSG_NOSIGNAL turns a send to a
            // departed client into an error instead of a SIGPIPE.
            const auto msg = simproto::EncodeMessage(static_cast<uint16_t>(simproto::MsgType::kReply), h.seq, w.data());
            ::send(client, msg.data(), msg.size(), MSG_NOSIGNAL);
        }
    }
}

}  // namespace gasteltest
