#pragma once
// A dynamic-DNS service for tests: answers queries on a free loopback port from a table of
// devices, in the wire form that devsim speaks (its own codec builds the answers).
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

namespace gasteltest {

struct DeviceAnswer {
    std::string address;
    uint16_t port = 0;
    uint16_t httpPort = 0;
    uint16_t mediaPort = 0;
};

enum class ServerMode { kAnswer, kSilent, kHangUp };

class DdnsTestServer {
public:
    explicit DdnsTestServer(std::map<std::string, DeviceAnswer> devices, ServerMode mode = ServerMode::kAnswer);
    ~DdnsTestServer();
    uint16_t Port() const { return m_port; }
    int Queries() const { return m_queries.load(); }

private:
    void Run();
    void Serve(int client);

    std::map<std::string, DeviceAnswer> m_devices;
    ServerMode m_mode;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_queries{0};
    std::thread m_thread;
};

}  // namespace gasteltest
