#pragma once
// The dynamic-DNS client: asks the service named in the global settings where a device known
// only by its identifier can be reached now, through the Gastel library. Used from the device
// login's worker threads and the GUI thread at the same time.
#include <QString>

#include <functional>
#include <mutex>
#include <string>

class CDdnsClient {
public:
    // Resolves a host name to the text of its first address; empty when it does not resolve.
    using Resolver = std::function<std::string(const std::string& host)>;

    static CDdnsClient* GetInstance();

    explicit CDdnsClient(Resolver resolver = Resolver());
    CDdnsClient(const CDdnsClient&) = delete;
    CDdnsClient& operator=(const CDdnsClient&) = delete;

    // Reads DDNS/ServerIP and DDNS/ServerPort of "../User/Config.ini" beside the program folder
    // (empty: the running program's). False, with nothing changed, when "../User" is missing.
    bool LoadConfig(const QString& programFolder = QString());

    // Fills the caller's 284-byte `result` and returns true when the service knows the device.
    // A failed connection sets `errorIndex` to 3; a failed query leaves it as the caller set it.
    bool QueryDevice(const char* deviceId, void* result, int* errorIndex);

    static void GetErrorText(int index, QString& text);

    std::string ServerText() const;
    int ServerPort() const;
    bool ServerIsHostName() const;

private:
    std::string ChooseAddress();

    Resolver m_resolver;
    mutable std::mutex m_mutex;
    std::string m_server;
    int m_port = 0;
    bool m_serverIsHostName = false;
    std::string m_resolved;
};

// The first address of a blocking host-name lookup, empty when there is none.
std::string ResolveFirstAddress(const std::string& host);
