/*
 * Turns a search result and the dialog's texts into the plain structures of a network change, and
 * reads dotted addresses out of a raw block. Both builders zero their structure before they fill
 * it, and every text goes in through StoreBytes, so it is bounded by the field it lands in.
 */
#include "app/devices/NetSettingsRules.h"

#include "app/core/util/FixedText.h"
#include "app/devices/DeviceFormRules.h"
#include "app/devices/DevicesConstants.h"

#include <cstring>

namespace devices {
namespace {

// N is deduced from the array, so the limit follows the field's declared size and a bare pointer
// does not compile.
template <size_t N>
void StoreBytes(char (&field)[N], const QByteArray& text)
{
    CopyFixedText(field, N, text.constData(), static_cast<size_t>(text.size()));
}

}  // namespace

QString DottedQuad(const KD_CONFIG_NET_COMMON& net, int offset)
{
    // The offset counts bytes, hence the cast before the addition; unsigned bytes keep 192 from
    // printing as -64.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&net) + offset;
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

LOGININFO MakeLoginInfo(int row, const KD_SEARCH_DEVICE_INFO& found, const QByteArray& userName,
                        const QByteArray& password)
{
    LOGININFO login;
    std::memset(&login, 0, sizeof login);
    // LoginRow reads the row back from this field.
    login.Reserved1 = row;
    login.ProtocolId = found.ProtocolId;
    StoreBytes(login.Address, QByteArray::fromStdString(FixedTextString(found.IpAddress)));
    login.Port = found.Port;
    StoreBytes(login.UserName, userName);
    StoreBytes(login.PassWord, password);
    return login;
}

KD_NET_CONFIGURE MakeNetConfig(const QString& ip, const QString& mask, const QString& gateway, const QString& port)
{
    KD_NET_CONFIGURE net;
    std::memset(&net, 0, sizeof net);
    StoreBytes(net.IpAddress, ip.toUtf8());
    StoreBytes(net.SubnetMask, mask.toUtf8());
    StoreBytes(net.Gateway, gateway.toUtf8());
    net.Port = PortFromText(port);
    return net;
}

bool TakesNetChange(int protocol)
{
    return protocol == kNetChangeProtocolA || protocol == kNetChangeProtocolB;
}

}  // namespace devices
