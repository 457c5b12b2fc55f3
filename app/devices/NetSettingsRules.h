#pragma once
// The network change of a found device as plain rules: the dotted texts of its network block,
// the login block that travels with the request, and the block the dialog's fields make.
#include "app/bus/configure/LoginInfo.h"

#include "SDK/include/AdapterInterface.h"

#include <QString>

namespace devices {

// Offsets of the IPv4 address, mask and gateway in the network block of a search entry.
inline constexpr int kNetAddressOffset = 64;
inline constexpr int kNetMaskOffset = 68;
inline constexpr int kNetGatewayOffset = 72;

// "%1.%2.%3.%4" of the four bytes at `offset` of the block, the first byte first.
QString DottedQuad(const KD_CONFIG_NET_COMMON& net, int offset);

// The login block of a change: the row it was made for, the found device's protocol, address and
// port, and the login the dialog holds (texts cut to their fields at a character boundary).
LOGININFO MakeLoginInfo(int row, const KD_SEARCH_DEVICE_INFO& found, const QByteArray& userName,
                        const QByteArray& password);
inline int LoginRow(const LOGININFO& login) { return login.Reserved1; }

// The settings the dialog sends: address, mask and gateway texts and the port (0 for a port
// that is no decimal number); every other field 0.
KD_NET_CONFIGURE MakeNetConfig(const QString& ip, const QString& mask, const QString& gateway, const QString& port);

// Whether the protocol's devices take a network change by login.
bool TakesNetChange(int protocol);

}  // namespace devices
