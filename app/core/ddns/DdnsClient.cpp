/*
 * Asks a dynamic-DNS service for a device's current address. LoadConfig stores the server and
 * port; QueryDevice then gets an address from ChooseAddress, connects, queries and closes the
 * connection again. A resolved host name is cached until a connection fails or the settings are
 * loaded again. The mutex guards the settings and that cache, and is not held during lookups or
 * network calls.
 */
#include "app/core/ddns/DdnsClient.h"

#include "app/core/util/FixedText.h"
#include "app/core/ddns/DdnsConstants.h"
#include "siblings/Gastel/include/Gastel.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>

namespace {

bool IsLiteralAddress(const std::string& text)
{
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.c_str(), buf) == 1 || inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

// UTF-8 cut to fit `limit` bytes with its terminator, never inside a character.
std::string CutUtf8(const QByteArray& utf8, size_t limit)
{
    return std::string(utf8.constData(), Utf8FitLength(utf8.constData(), size_t(utf8.size()), limit));
}

}  // namespace

std::string ResolveFirstAddress(const std::string& host)
{
    addrinfo hints{};
    // One socket type keeps the lookup from listing each address once per type; the family stays
    // open, so the first result may be IPv4 or IPv6.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::string();
    char text[INET6_ADDRSTRLEN] = {};
    const void* addr = found->ai_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    // The address points into the result list, so it must be turned into text before the list is
    // freed.
    const bool ok = inet_ntop(found->ai_family, addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

CDdnsClient* CDdnsClient::GetInstance()
{
    static CDdnsClient client;
    return &client;
}

// An empty resolver is replaced by the system lookup, so m_resolver can be called without a check.
CDdnsClient::CDdnsClient(Resolver resolver)
    : m_resolver(resolver ? std::move(resolver) : Resolver(ResolveFirstAddress))
{
}

bool CDdnsClient::LoadConfig(const QString& programFolder)
{
    // Runs before the application object exists, so the folder comes from the executable itself.
    QDir dir(programFolder.isEmpty()
                 ? QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath()
                 : programFolder);
    if (!dir.cd(QStringLiteral("../User")))
        return false;
    const QSettings file(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    const std::string server =
        CutUtf8(file.value(QStringLiteral("DDNS/ServerIP")).toString().toUtf8(), ddns::kTextSize);
    bool ok = false;
    const int port = file.value(QStringLiteral("DDNS/ServerPort")).toString().trimmed().toInt(&ok);
    // Locked only after the file is read, so the fields change together and file access holds up
    // no query.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_server = server;
    m_port = ok ? port : 0;
    m_serverIsHostName = !IsLiteralAddress(server);
    // The cached address belongs to the previous server.
    m_resolved.clear();
    return true;
}

// Returns a literal address as it stands, then the cached one, and only then looks the name up.
// Empty means the lookup failed; that is not cached, so the next call tries again.
std::string CDdnsClient::ChooseAddress()
{
    std::string host;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_serverIsHostName)
            return m_server;
        if (!m_resolved.empty())
            return m_resolved;
        host = m_server;
    }
    // The lookup blocks, so it runs outside the lock.
    const std::string address = m_resolver(host);
    // Text of 256 bytes or more would not fit the limit with its terminator and counts as a failed
    // lookup.
    if (!address.empty() && address.size() < ddns::kTextSize) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_resolved = address;
        return address;
    }
    return std::string();
}

bool CDdnsClient::QueryDevice(const char* deviceId, void* result, int* errorIndex)
{
    const std::string address = ChooseAddress();
    // ServerPort locks the mutex itself, and std::mutex is not recursive, so no lock may be held
    // here.
    const int handle = Gastel_ConnectDDNSServer(address.c_str(), ServerPort());
    if (handle < 0) {
        {
            // The host may have moved: the next query looks it up again.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_resolved.clear();
        }
        if (errorIndex)
            *errorIndex = ddns::kErrorCannotConnect;
        return false;
    }
    // The answer is collected locally, so the caller's buffer is written only when the query
    // succeeds.
    unsigned char answer[ddns::kQueryResultSize] = {};
    const bool found = deviceId && result
        && Gastel_QueryDevByID(handle, deviceId, answer, ddns::kQueryTimeoutMs) == GASTEL_OK;
    if (found)
        std::memcpy(result, answer, sizeof(answer));
    // Reached whether or not the device was found, and also when a null argument skipped the
    // query, so an opened handle is closed.
    Gastel_Close(handle);
    return found;
}

void CDdnsClient::GetErrorText(int index, QString& text)
{
    text.clear();
    // Indexes 0 to 9 have a text; -1 or 10 gives the unknown-error text.
    if (index >= 0 && index < ddns::kErrorTextCount)
        text = QString::fromLatin1(ddns::kErrorTexts[index]);
    else
        text = QString::fromLatin1(ddns::kUnknownErrorText);
}

std::string CDdnsClient::ServerText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_server;
}

int CDdnsClient::ServerPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

bool CDdnsClient::ServerIsHostName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serverIsHostName;
}
