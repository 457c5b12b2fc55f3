// The client against a running devsim: a device known by its serial resolves to the loopback
// address and port devsim plays it on.
#include "tests/sim/support/DevsimProcess.h"

#include "app/core/ddns/DdnsAnswer.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/core/ddns/DdnsConstants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the service's address from devsim itself, writes it into a temporary installation's
// settings and compares the answer with the endpoint devsim reports for the device.
TEST(DdnsDevsimTest, CloudIdDeviceResolves)
{
    simtest::DevsimProcess devsim;
    std::string error;
    // The serial in the device's XML is the ID queried below; "Cloud-NVR" is only the name used to
    // ask devsim for the endpoint.
    const std::string config = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DevSim>"
        + simtest::DeviceXml("Cloud-NVR", "SK", "serial=\"SKCLOUD0042\"") + "</DevSim>";
    ASSERT_TRUE(devsim.start(config, &error)) << error;
    const simtest::Endpoint device = devsim.device("Cloud-NVR");
    const simtest::Endpoint ddnsService = devsim.ddns();

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("bin");
    QDir(dir.path()).mkpath("User");
    QFile ini(dir.path() + "/User/Config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[DDNS]\nServerIP=" + ddnsService.ip + "\nServerPort=" + std::to_string(ddnsService.port) + "\n").c_str());
    // Closed by hand because LoadConfig reads the file while `ini` is still in scope, and buffered
    // text might not be on disk yet.
    ini.close();

    CDdnsClient client;
    ASSERT_TRUE(client.LoadConfig(dir.path() + "/bin"));
    unsigned char result[ddns::kQueryResultSize] = {};
    int errorIndex = 0;
    ASSERT_TRUE(client.QueryDevice("SKCLOUD0042", result, &errorIndex));
    EXPECT_EQ(DdnsAnswerAddress(result), device.ip);
    EXPECT_EQ(DdnsAnswerPort(result), device.port);

    // An unknown ID returns false but is no connection error, so the index keeps its 0.
    EXPECT_FALSE(client.QueryDevice("NOT-THERE", result, &errorIndex));
    EXPECT_EQ(errorIndex, 0);
}

}  // namespace
