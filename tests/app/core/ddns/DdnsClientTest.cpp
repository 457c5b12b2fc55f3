/*
 * Checks the DDNS client from its settings file to the decoded answer. Each test that needs
 * settings builds a temporary installation and gives its program folder to LoadConfig; the query
 * tests then ask a local test server, or nobody, for a device by its ID. A lookup function passed
 * to the client stands in for name resolution and in most tests counts its calls, which shows when
 * an address is remembered and when it is forgotten. The last test decodes hand-made answers
 * without any client.
 */
#include "DdnsTestServer.h"

#include "app/core/ddns/DdnsAnswer.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/core/ddns/DdnsConstants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using gasteltest::DdnsTestServer;

// <root>/bin is the program folder; <root>/User/Config.ini names the service.
class Installation {
public:
    // With withUser false only bin exists and the ini text is ignored, which is how the missing
    // settings folder is produced.
    explicit Installation(const std::string& ini, bool withUser = true)
    {
        QDir(m_dir.path()).mkpath("bin");
        if (!withUser)
            return;
        QDir(m_dir.path()).mkpath("User");
        QFile f(m_dir.path() + "/User/Config.ini");
        f.open(QIODevice::WriteOnly);
        // The QFile closes when the constructor ends, so the text is on disk before a test can
        // call LoadConfig.
        f.write(ini.data(), static_cast<qint64>(ini.size()));
    }
    QString ProgramDir() const { return m_dir.path() + "/bin"; }

private:
    // Deletes the whole folder tree on destruction, so an Installation has to live at least until
    // LoadConfig has read it.
    QTemporaryDir m_dir;
};

std::string Ini(const std::string& server, int port)
{
    return "[DDNS]\nServerIP=" + server + "\nServerPort=" + std::to_string(port) + "\n";
}

TEST(DdnsClientTest, ErrorTexts)
{
    struct Case { int index; const char* text; };
    const Case cases[] = {
        {0, "DDNS Interal Error"},
        {1, "DDNSNo Error"},
        {3, "DDNS Cannot Connect to The DDNS Server"},
        {8, "DDNS The Device of This ID Is Not Existed"},
        {9, "DDNS Query By ID Timeout"},
        {10, "Tip.DDNS UnKnown Error"},
        {-1, "Tip.DDNS UnKnown Error"},
    };
    for (const Case& row : cases) {
        // Filled beforehand so that an index for which nothing is written would show up as
        // "previous". Indexes outside the known range, such as 10 and -1, get the unknown-error
        // text.
        QString text = "previous";
        CDdnsClient::GetErrorText(row.index, text);
        EXPECT_EQ(text, row.text) << row.index;
    }
}

TEST(DdnsClientTest, LoadConfig)
{
    // 254 letters and a 2-byte character make 256 bytes. A cut at 255 would leave half the
    // character, so the expected name drops it whole and keeps 254 bytes.
    const std::string longHost = std::string(254, 'h') + "\xC3\xA9";  // the 2-byte character crosses byte 255
    struct Case {
        std::string name;
        std::string ini;
        std::string server;
        int port;
        bool hostName;
    };
    // A missing or unreadable port does not fail the load: LoadConfig still returns true and the
    // port is 0. Both IPv4 and IPv6 literals count as addresses, and anything else is a host name
    // that needs a lookup.
    const Case cases[] = {
        {"literal IPv4", Ini("127.0.0.1", 17602), "127.0.0.1", 17602, false},
        {"literal IPv6", Ini("::1", 15000), "::1", 15000, false},
        {"host name", Ini("ddns.local", 15000), "ddns.local", 15000, true},
        {"port missing", "[DDNS]\nServerIP=127.0.0.1\n", "127.0.0.1", 0, false},
        {"port not a number", "[DDNS]\nServerIP=127.0.0.1\nServerPort=abc\n", "127.0.0.1", 0, false},
        {"long name cut at a character boundary", Ini(longHost, 1), std::string(254, 'h'), 1, true},
    };
    for (const Case& row : cases) {
        Installation inst(row.ini);
        CDdnsClient client;
        EXPECT_TRUE(client.LoadConfig(inst.ProgramDir())) << row.name;
        EXPECT_EQ(client.ServerText(), row.server) << row.name;
        EXPECT_EQ(client.ServerPort(), row.port) << row.name;
        EXPECT_EQ(client.ServerIsHostName(), row.hostName) << row.name;
    }
}

TEST(DdnsClientTest, WithoutSettingsFolderNothingChangesAndQueriesCannotConnect)
{
    Installation inst("", false);
    CDdnsClient client;
    EXPECT_FALSE(client.LoadConfig(inst.ProgramDir()));
    EXPECT_EQ(client.ServerText(), "");
    EXPECT_EQ(client.ServerPort(), 0);
    // The query is made although loading failed: it must return false and report through the index
    // that no connection was possible.
    unsigned char result[ddns::kQueryResultSize] = {};
    int error = 0;
    EXPECT_FALSE(client.QueryDevice("SK1", result, &error));
    EXPECT_EQ(error, ddns::kErrorCannotConnect);
}

TEST(DdnsClientTest, ResolvesThroughTheService)
{
    DdnsTestServer server({{"SK20260003", {"127.0.1.3", 37777, 80, 0}}});
    Installation inst(Ini("127.0.0.1", server.Port()));
    std::atomic<int> lookups{0};
    // Returns an empty string, meaning not found, so a lookup made by mistake would break the
    // query as well as raise the count.
    CDdnsClient client([&lookups](const std::string&) { ++lookups; return std::string(); });
    ASSERT_TRUE(client.LoadConfig(inst.ProgramDir()));

    unsigned char result[ddns::kQueryResultSize] = {};
    int error = 0;
    ASSERT_TRUE(client.QueryDevice("SK20260003", result, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(DdnsAnswerAddress(result), "127.0.1.3");
    EXPECT_EQ(DdnsAnswerPort(result), 37777);
    EXPECT_EQ(lookups.load(), 0);  // a literal address is never looked up

    // A device the service does not know: false, the caller's index untouched, the connection
    // closed (the next query gets through on a new one).
    unsigned char other[ddns::kQueryResultSize];
    // A pattern unlike zero makes a write visible: after the failed query, byte 64 must still hold
    // 0x5A.
    std::memset(other, 0x5A, sizeof(other));
    EXPECT_FALSE(client.QueryDevice("UNKNOWN", other, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(other[64], 0x5A);
    EXPECT_TRUE(client.QueryDevice("SK20260003", result, &error));
    // The unknown device's query reached the service too, so the count is found, unknown, found.
    EXPECT_EQ(server.Queries(), 3);
}

TEST(DdnsClientTest, HostNameIsLookedUpOnceUntilAConnectionFails)
{
    // Held by pointer so that the test can destroy the service halfway through while the client
    // lives on.
    auto server = std::make_unique<DdnsTestServer>(
        std::map<std::string, gasteltest::DeviceAnswer>{{"A", {"127.0.0.2", 5000, 0, 0}}});
    // Read now, because the settings need the port and the server object is gone later.
    const int port = server->Port();
    Installation inst(Ini("ddns.test.invalid", port));
    std::atomic<int> lookups{0};
    CDdnsClient client([&lookups](const std::string& host) {
        ++lookups;
        return host == "ddns.test.invalid" ? std::string("127.0.0.1") : std::string();
    });
    ASSERT_TRUE(client.LoadConfig(inst.ProgramDir()));
    unsigned char result[ddns::kQueryResultSize] = {};
    int error = 0;
    EXPECT_TRUE(client.QueryDevice("A", result, &error));
    EXPECT_TRUE(client.QueryDevice("A", result, &error));
    // Two queries but one lookup: the second used the address remembered from the first.
    EXPECT_EQ(lookups.load(), 1);

    server.reset();  // the service goes away
    EXPECT_FALSE(client.QueryDevice("A", result, &error));
    EXPECT_EQ(error, ddns::kErrorCannotConnect);
    EXPECT_FALSE(client.QueryDevice("A", result, &error));
    // The first failure used the remembered address and forgot it; the next query looked up again.
    EXPECT_EQ(lookups.load(), 2);
}

// A failed lookup is not remembered: each of the two queries asks again, and each reports that it
// cannot connect.
TEST(DdnsClientTest, UnresolvableHostCannotConnect)
{
    Installation inst(Ini("nowhere.invalid", 15000));
    int lookups = 0;
    CDdnsClient client([&lookups](const std::string&) { ++lookups; return std::string(); });
    client.LoadConfig(inst.ProgramDir());
    unsigned char result[ddns::kQueryResultSize] = {};
    int error = 0;
    EXPECT_FALSE(client.QueryDevice("A", result, &error));
    EXPECT_EQ(error, ddns::kErrorCannotConnect);
    EXPECT_FALSE(client.QueryDevice("A", result, &error));
    EXPECT_EQ(lookups, 2);
}

// The device login's workers query at the same time; the remembered address is shared.
TEST(DdnsClientTest, ParallelQueries)
{
    DdnsTestServer server({{"A", {"127.0.0.2", 5000, 0, 0}}});
    Installation inst(Ini("ddns.test.invalid", server.Port()));
    CDdnsClient client([](const std::string&) { return std::string("127.0.0.1"); });
    ASSERT_TRUE(client.LoadConfig(inst.ProgramDir()));
    constexpr int kThreads = 4;
    constexpr int kQueries = 5;
    std::atomic<int> found{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // Each query has its own buffer and error index; the threads share only the client and the
        // atomic counter. Every one of the 4 * 5 = 20 queries has to succeed.
        workers.emplace_back([&] {
            for (int i = 0; i < kQueries; ++i) {
                unsigned char result[ddns::kQueryResultSize] = {};
                int error = 0;
                if (client.QueryDevice("A", result, &error) && DdnsAnswerPort(result) == 5000)
                    ++found;
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(found.load(), kThreads * kQueries);
}

TEST(DdnsClientTest, AnswerPortRule)
{
    // The numbers in the field names are byte offsets in the answer, where a 4-byte integer is
    // stored in the machine's own byte order.
    struct Case { std::string name; int p132, p140, p144, p148, expected; };
    // The port at 144 is taken when it is set. The one at 132 counts only while 140, 144 and 148
    // are all zero: 37777 at 132 with 1 at 140 gives 0, not 37777.
    const Case cases[] = {
        {"only the old port", 37777, 0, 0, 0, 37777},
        {"device port wins", 37777, 0, 6036, 0, 6036},
        {"a port at 140 keeps 132 out", 37777, 1, 0, 0, 0},
        {"a port at 148 keeps 132 out", 37777, 0, 0, 554, 0},
    };
    for (const Case& row : cases) {
        unsigned char answer[ddns::kQueryResultSize] = {};
        std::memcpy(answer + 132, &row.p132, 4);
        std::memcpy(answer + 140, &row.p140, 4);
        std::memcpy(answer + 144, &row.p144, 4);
        std::memcpy(answer + 148, &row.p148, 4);
        EXPECT_EQ(DdnsAnswerPort(answer), row.expected) << row.name;
    }
}

}  // namespace
