// Network change rules: dotted texts of the found device's block, the login block and the
// settings block as they travel in request 274.
#include "app/devices/NetSettingsRules.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how network settings turn from text into fixed binary blocks and where those blocks land
// in a posted request. Found supplies one zero-filled device entry with known address, mask and
// gateway, which feeds the dotted text checks and the login blocks. The settings test then sends
// both blocks through a real handle into a recording poster and compares raw bytes, so the field
// offsets are part of what is tested.
KD_SEARCH_DEVICE_INFO Found()
{
    KD_SEARCH_DEVICE_INFO found;
    std::memset(&found, 0, sizeof found);
    std::strcpy(found.IpAddress, "127.0.1.2");
    found.Port = 34567;
    found.ProtocolId = 10;
    auto* net = reinterpret_cast<unsigned char*>(&found.Net);
    const unsigned char mask[] = {255, 255, 255, 0};
    const unsigned char gateway[] = {127, 0, 1, 254};
    // Mask and gateway are written as bytes in reading order, first number at the lowest offset,
    // so 255, 255, 255, 0 reads as 255.255.255.0.
    std::memcpy(net + devices::kNetMaskOffset, mask, 4);
    std::memcpy(net + devices::kNetGatewayOffset, gateway, 4);
    return found;
}

TEST(NetSettingsRulesTest, DottedTextsFromTheBlock)
{
    const KD_SEARCH_DEVICE_INFO found = Found();
    EXPECT_EQ(QStringLiteral("255.255.255.0"), devices::DottedQuad(found.Net, devices::kNetMaskOffset));
    EXPECT_EQ(QStringLiteral("127.0.1.254"), devices::DottedQuad(found.Net, devices::kNetGatewayOffset));
    // A zeroed block still gives four numbers, not an empty text.
    KD_CONFIG_NET_COMMON empty;
    std::memset(&empty, 0, sizeof empty);
    EXPECT_EQ(QStringLiteral("0.0.0.0"), devices::DottedQuad(empty, devices::kNetMaskOffset));
    // The block's mask sits at byte 344 of the whole entry.
    EXPECT_EQ(344u, offsetof(KD_SEARCH_DEVICE_INFO, Net) + devices::kNetMaskOffset);
}

TEST(NetSettingsRulesTest, LoginBlockNamesRowDeviceAndLogin)
{
    // The password of 70 letters is longer than its field: 63 are kept, followed by the terminator
    // that strlen below relies on.
    const LOGININFO login = devices::MakeLoginInfo(3, Found(), "admin", QByteArray(70, 'p'));
    EXPECT_EQ(0, login.Reserved0);
    EXPECT_EQ(3, devices::LoginRow(login));
    EXPECT_EQ(10, login.ProtocolId);
    EXPECT_STREQ("127.0.1.2", login.Address);
    EXPECT_EQ(34567, login.Port);
    EXPECT_STREQ("admin", login.UserName);
    EXPECT_EQ(63u, std::strlen(login.PassWord));
}

TEST(NetSettingsRulesTest, SettingsBlockAndItsPlaceInTheRequest)
{
    // The port text 12a is not read up to its first letter: the result is 0, not 12.
    const KD_NET_CONFIGURE net = devices::MakeNetConfig(QStringLiteral("127.0.1.12"), QStringLiteral("255.0.0.0"),
                                                        QStringLiteral("127.0.0.1"), QStringLiteral("12a"));
    EXPECT_STREQ("127.0.1.12", net.IpAddress);
    EXPECT_STREQ("255.0.0.0", net.SubnetMask);
    EXPECT_STREQ("127.0.0.1", net.Gateway);
    EXPECT_EQ(0, net.Port);
    EXPECT_EQ(92u, offsetof(KD_NET_CONFIGURE, Port));
    const KD_NET_CONFIGURE withPort = devices::MakeNetConfig(QString(), QString(), QString(), QStringLiteral("8001"));
    EXPECT_EQ(8001, withPort.Port);

    struct Poster : IBusPoster {
        COMMAND_MSG last{};
        int PostCommand(COMMAND_MSG* msg) override
        {
            // The whole message is copied, so the checks below don't depend on the sender's buffer
            // outliving the call.
            last = *msg;
            return 0;
        }
    } poster;
    CDataCenter center;
    CHandleTable handles;
    CConfigureHandle handle(center, nullptr, handles);
    HANDLE_HOST host;
    host.poster = &poster;
    // The handle reaches the poster through the host, so this must come before ChangeDeviceNet.
    handle.SetHost(host);
    const LOGININFO login = devices::MakeLoginInfo(1, Found(), "admin", "pw");
    handle.ChangeDeviceNet(withPort, login);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&poster.last);
    EXPECT_EQ(274, poster.last.Code);
    EXPECT_EQ(0, poster.last.Kind);
    // The settings start at byte 56 and the login at 312, which leaves 256 bytes for the settings
    // block.
    EXPECT_EQ(0, std::memcmp(bytes + 56, &withPort, sizeof withPort));
    EXPECT_EQ(0, std::memcmp(bytes + 312, &login, sizeof login));
    int32_t port = 0;
    // The port lies at 56 + 92 = byte 148 of the message; memcpy reads it without alignment
    // concerns.
    std::memcpy(&port, bytes + 56 + 92, sizeof port);
    EXPECT_EQ(8001, port);
}

TEST(NetSettingsRulesTest, OnlyTwoFamiliesTakeAChange)
{
    // The range runs past both accepted values, 0 and 10, and includes -1; a failure prints the
    // protocol concerned.
    for (int protocol = -1; protocol <= 15; ++protocol)
        EXPECT_EQ(protocol == 0 || protocol == 10, devices::TakesNetChange(protocol)) << protocol;
}

}  // namespace
