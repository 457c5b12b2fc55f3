#include "app/core/DataCenter.h"

#include "app/core/records/ProtocolIds.h"
#include "app/core/util/FixedText.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <string>

namespace {

// Where the search entry's network block keeps the IPv4 address and the port.
constexpr size_t kNetAddressOffset = 64;
constexpr size_t kNetPortOffset = 80;
static_assert(kNetPortOffset + sizeof(int32_t) <= sizeof(KD_CONFIG_NET_COMMON), "port inside the block");

// The IP text within its 32-byte field, also when an adapter left it unterminated.
std::string IpText(const KD_SEARCH_DEVICE_INFO& entry)
{
    return FixedTextString(entry.IpAddress);
}

// `ip` is a terminated text of `length` bytes.
bool SameIp(const KD_SEARCH_DEVICE_INFO& entry, const char* ip, size_t length)
{
    return FixedTextLength(entry.IpAddress) == length && std::memcmp(entry.IpAddress, ip, length) == 0;
}

bool ListHolds(const std::vector<KD_SEARCH_DEVICE_INFO>& list, const char* ip, size_t length)
{
    for (const KD_SEARCH_DEVICE_INFO& entry : list) {
        if (SameIp(entry, ip, length))
            return true;
    }
    return false;
}

void SetNetPort(KD_CONFIG_NET_COMMON& net, int32_t port)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&net) + kNetPortOffset, &port, sizeof port);
}

// The dotted form of the block's IPv4 address, first number first.
std::string DottedAddress(const KD_CONFIG_NET_COMMON& net)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&net) + kNetAddressOffset;
    return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' + std::to_string(bytes[2]) + '.' +
           std::to_string(bytes[3]);
}

// The four numbers of a dotted text into the block's address bytes. Only a text of exactly four
// decimal parts 0-255 is an address; anything else leaves the bytes as they were.
void SetNetAddress(KD_CONFIG_NET_COMMON& net, const char* dotted)
{
    const QList<QByteArray> parts = QByteArray(dotted).split('.');
    if (parts.size() != 4)
        return;
    unsigned char address[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            return;
        address[i] = static_cast<unsigned char>(value);
    }
    std::memcpy(reinterpret_cast<unsigned char*>(&net) + kNetAddressOffset, address, sizeof address);
}

}  // namespace

void CDataCenter::ClearSearchResults()
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    m_searchResults.clear();
    m_searchCursorProtocol = -1;
    m_searchCursorIndex = 0;
}

void CDataCenter::AddSearchResult(KD_SEARCH_DEVICE_INFO result)
{
    const int protocol = result.ProtocolId;
    if (!protocol::IsProtocolId(protocol))
        return;
    // The texts are compared as terminated strings from here on.
    char ip[sizeof result.IpAddress + 1] = {};
    std::memcpy(ip, result.IpAddress, sizeof result.IpAddress);
    const size_t length = std::strlen(ip);

    std::lock_guard<std::mutex> lock(m_searchLock);
    if (protocol == protocol::kOnvif) {
        // A device that answered to its own protocol first stays listed there only.
        for (const auto& list : m_searchResults) {
            if (ListHolds(list.second, ip, length))
                return;
        }
        m_searchResults[protocol].push_back(result);
        return;
    }
    if (protocol == protocol::kDh) {
        auto sk = m_searchResults.find(protocol::kSk);
        if (sk != m_searchResults.end() && ListHolds(sk->second, ip, length))
            return;
    }
    auto& list = m_searchResults[protocol];
    for (KD_SEARCH_DEVICE_INFO& entry : list) {
        if (!SameIp(entry, ip, length))
            continue;
        // Protocol 0 keeps its first answer; the others keep the newest.
        if (protocol != protocol::kRq)
            entry = result;
        return;
    }
    list.push_back(result);
}

int CDataCenter::FirstSearchResult(KD_SEARCH_DEVICE_INFO* result, int protocolId)
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    auto found = m_searchResults.find(protocolId);
    if (found == m_searchResults.end() || found->second.empty())
        return -1;
    m_searchCursorProtocol = protocolId;
    m_searchCursorIndex = 0;
    if (result != nullptr)
        *result = found->second.front();
    return 0;
}

int CDataCenter::NextSearchResult(KD_SEARCH_DEVICE_INFO* result, int protocolId)
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    auto found = m_searchResults.find(protocolId);
    // The cursor stands in one list; a Next for another protocol has nothing to advance.
    if (found == m_searchResults.end() || m_searchCursorProtocol != protocolId)
        return -1;
    if (m_searchCursorIndex < found->second.size())
        ++m_searchCursorIndex;
    if (m_searchCursorIndex >= found->second.size())
        return -1;
    if (result != nullptr)
        *result = found->second[m_searchCursorIndex];
    return 0;
}

KD_SEARCH_DEVICE_INFO* CDataCenter::FindSearchResultLocked(const char* ip)
{
    const size_t length = std::strlen(ip);
    for (auto& list : m_searchResults) {
        for (KD_SEARCH_DEVICE_INFO& entry : list.second) {
            if (SameIp(entry, ip, length))
                return &entry;
        }
    }
    return nullptr;
}

int CDataCenter::GetSearchResultByIp(KD_SEARCH_DEVICE_INFO* result)
{
    if (result == nullptr)
        return -1;
    const std::string ip = IpText(*result);
    std::lock_guard<std::mutex> lock(m_searchLock);
    const KD_SEARCH_DEVICE_INFO* found = FindSearchResultLocked(ip.c_str());
    if (found == nullptr)
        return -1;
    *result = *found;
    return 0;
}

int CDataCenter::FillDeviceFromSearch(DEVICE_INFO* device)
{
    if (device == nullptr)
        return -1;
    const std::string address = FixedTextString(device->Adress);
    std::lock_guard<std::mutex> lock(m_searchLock);
    const KD_SEARCH_DEVICE_INFO* found = FindSearchResultLocked(address.c_str());
    if (found == nullptr)
        return -1;
    // Field by field: the search texts may fill their arrays without a terminator.
    std::memset(device->Adress, 0, sizeof device->Adress);
    std::memcpy(device->Adress, found->IpAddress, sizeof found->IpAddress);
    std::memcpy(device->DevName, found->Name, sizeof found->Name);
    device->DevName[sizeof device->DevName - 1] = '\0';
    std::memcpy(device->MAC, found->Mac, sizeof found->Mac);
    device->MAC[sizeof device->MAC - 1] = '\0';
    std::memcpy(device->UserName, found->UserName, sizeof found->UserName);
    device->UserName[sizeof device->UserName - 1] = '\0';
    std::memcpy(device->PassWord, found->Password, sizeof found->Password);
    device->PassWord[sizeof device->PassWord - 1] = '\0';
    device->Port = found->Port;
    device->DevFac = found->ProtocolId;
    device->DevType = found->DevType;
    return 0;
}

int CDataCenter::UpdateSearchResultAddress(const char* oldIp, KD_NET_CONFIGURE config)
{
    if (oldIp == nullptr)
        return -1;
    char newIp[sizeof config.IpAddress + 1] = {};
    std::memcpy(newIp, config.IpAddress, sizeof config.IpAddress);
    std::lock_guard<std::mutex> lock(m_searchLock);
    KD_SEARCH_DEVICE_INFO* entry = FindSearchResultLocked(oldIp);
    if (entry == nullptr)
        return -1;
    CopyFixedText(entry->IpAddress, newIp);
    entry->Port = config.Port;
    SetNetPort(entry->Net, config.Port);
    SetNetAddress(entry->Net, newIp);
    return 0;
}

int CDataCenter::UpdateSearchResultNetConfig(const char* oldIp, const KD_CONFIG_NET_COMMON* net)
{
    if (oldIp == nullptr || net == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(m_searchLock);
    KD_SEARCH_DEVICE_INFO* entry = FindSearchResultLocked(oldIp);
    if (entry == nullptr)
        return -1;
    CopyFixedText(entry->IpAddress, DottedAddress(*net).c_str());
    entry->Net = *net;
    return 0;
}
