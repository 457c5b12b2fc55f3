/*
 * Tests the Gastel client library through its C interface against a DdnsTestServer running in the
 * same process. Each test starts a server with its own device table, connects to the port it was
 * given, queries by device id and checks the status code and the bytes of the result record.
 * Failures are provoked through the server's mode, bad arguments, closed handles and a port nobody
 * listens on.
 */
#include "DdnsTestServer.h"

#include "siblings/Gastel/include/Gastel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using gasteltest::DdnsTestServer;
using gasteltest::ServerMode;

// A port on which nothing listens: bound, then closed.
int FreePort()
{
    // The port number is read before the probe's destructor closes the socket.
    DdnsTestServer probe({});
    return probe.Port();
}

TEST(GastelTest, ResolvesAKnownDevice)
{
    DdnsTestServer server({{"SK20260003", {"127.0.1.3", 37777, 80, 0}}});
    const int handle = Gastel_ConnectDDNSServer("127.0.0.1", server.Port());
    ASSERT_GE(handle, 0);
    unsigned char result[284];
    // Filled with a value other than zero, so a byte the query leaves unwritten shows up in the
    // checks below.
    std::memset(result, 0xAB, sizeof(result));
    ASSERT_EQ(Gastel_QueryDevByID(handle, "SK20260003", result, 6000), GASTEL_OK);
    Gastel_Close(handle);

    // The ports are copied out of the byte buffer at fixed offsets, which pins the record's binary
    // layout and not just its field names.
    int port132, port140, port144, port148;
    std::memcpy(&port132, result + 132, 4);
    std::memcpy(&port140, result + 140, 4);
    std::memcpy(&port144, result + 144, 4);
    std::memcpy(&port148, result + 148, 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(result + 64), "127.0.1.3");
    EXPECT_STREQ(reinterpret_cast<const char*>(result), "SK20260003");
    EXPECT_EQ(port132, 37777);
    EXPECT_EQ(port140, 80);
    // Holds the device port again, although the table's media port is 0.
    EXPECT_EQ(port144, 37777);
    EXPECT_EQ(port148, 0);
    EXPECT_EQ(result[283], 0);  // the whole record is written, reserved bytes zeroed
}

TEST(GastelTest, QueryFailures)
{
    struct Case {
        std::string name;
        ServerMode mode;
        const char* id;
        int timeoutMs;
        int expected;
    };
    // The id field is the 64 bytes before the address, so 64 characters leave no room for the
    // terminator.
    const std::string tooLong(64, 'x');
    const Case cases[] = {
        {"unknown id", ServerMode::kAnswer, "NOPE", 6000, GASTEL_NOT_FOUND},
        {"id too long", ServerMode::kAnswer, tooLong.c_str(), 6000, GASTEL_BAD_ARGUMENT},
        {"no id", ServerMode::kAnswer, nullptr, 6000, GASTEL_BAD_ARGUMENT},
        {"no answer in time", ServerMode::kSilent, "SK1", 100, GASTEL_TIMEOUT},
        {"server hangs up", ServerMode::kHangUp, "SK1", 6000, GASTEL_BAD_ANSWER},
    };
    for (const Case& row : cases) {
        // A fresh server for each row, because the mode is fixed at construction and a hung-up or
        // silent connection must not affect the next case.
        DdnsTestServer server({{"SK1", {"127.0.0.9", 1, 0, 0}}}, row.mode);
        const int handle = Gastel_ConnectDDNSServer("127.0.0.1", server.Port());
        ASSERT_GE(handle, 0) << row.name;
        unsigned char result[284] = {};
        EXPECT_EQ(Gastel_QueryDevByID(handle, row.id, result, row.timeoutMs), row.expected) << row.name;
        // A failed query must leave the address empty.
        EXPECT_EQ(result[64], 0) << row.name;
        Gastel_Close(handle);
    }
}

TEST(GastelTest, ConnectFailures)
{
    struct Case { std::string name; const char* address; int port; };
    const int closedPort = FreePort();
    const Case cases[] = {
        {"nothing listening", "127.0.0.1", closedPort},
        {"empty address", "", closedPort},
        {"no address", nullptr, closedPort},
        {"host name", "localhost", closedPort},
        {"not loopback", "192.0.2.1", 15000},
        {"port out of range", "127.0.0.1", 70000},
        {"port zero", "127.0.0.1", 0},
    };
    // Only the sign is checked; which negative value comes back is left open.
    for (const Case& row : cases)
        EXPECT_LT(Gastel_ConnectDDNSServer(row.address, row.port), 0) << row.name;
}

TEST(GastelTest, ClosedHandleIsRefused)
{
    DdnsTestServer server({{"A", {"127.0.0.2", 5000, 0, 0}}});
    const int handle = Gastel_ConnectDDNSServer("127.0.0.1", server.Port());
    ASSERT_GE(handle, 0);
    Gastel_Close(handle);
    // A second close of the same handle must be harmless, and the handle must stay refused
    // afterwards.
    Gastel_Close(handle);
    unsigned char result[284] = {};
    EXPECT_EQ(Gastel_QueryDevByID(handle, "A", result, 1000), GASTEL_BAD_ARGUMENT);
    // Was never a handle, since successful connects return zero or more.
    EXPECT_EQ(Gastel_QueryDevByID(-7, "A", result, 1000), GASTEL_BAD_ARGUMENT);
}

TEST(GastelTest, SeveralQueriesOnOneConnection)
{
    DdnsTestServer server({{"A", {"127.0.0.2", 5000, 0, 0}}, {"B", {"127.0.0.3", 6036, 0, 0}}});
    const int handle = Gastel_ConnectDDNSServer("127.0.0.1", server.Port());
    ASSERT_GE(handle, 0);
    GASTEL_DEVICE_INFO a{}, b{};
    EXPECT_EQ(Gastel_QueryDevByID(handle, "A", &a, 6000), GASTEL_OK);
    EXPECT_EQ(Gastel_QueryDevByID(handle, "B", &b, 6000), GASTEL_OK);
    Gastel_Close(handle);
    EXPECT_STREQ(a.szAddress, "127.0.0.2");
    EXPECT_EQ(b.nDevicePort, 6036);
    // Both queries reached the server, so neither answer came from a cache in the client.
    EXPECT_EQ(server.Queries(), 2);
}

}  // namespace
