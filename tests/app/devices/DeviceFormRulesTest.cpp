// The device dialog's checks and what Save writes into the record.
#include "app/devices/DeviceFormRules.h"

#include "app/core/records/DeviceRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using devices::DEVICE_FORM;

// Only these five fields are filled. The others keep the defaults of DEVICE_FORM, and loginKind is
// set in every form made here, so a test of an absent kind resets it afterwards.
DEVICE_FORM Form(int kind, const char* address, const char* port, const char* mac, const char* name)
{
    DEVICE_FORM form;
    form.loginKind = kind;
    form.address = QString::fromUtf8(address);
    form.port = QString::fromUtf8(port);
    form.mac = QString::fromUtf8(mac);
    form.name = QString::fromUtf8(name);
    return form;
}

TEST(DeviceFormRulesTest, ChecksInOrder)
{
    // Used with a filled port and name, so the address is the one thing left to refuse: 256
    // characters get the same text as an empty address.
    const std::string longAddress(256, 'a');
    struct Row {
        DEVICE_FORM form;
        const char* expected;
    } rows[] = {
        {Form(0, "", "", "", ""), "Tip.DomainName or Ip address error"},
        {Form(1, longAddress.c_str(), "80", "", "n"), "Tip.DomainName or Ip address error"},
        {Form(0, "10.0.0.1", "", "", ""), "Tip.Port cann't be null"},
        {Form(3, "", "", "", ""), "Tip.Serial Num cann't be null"},
        {Form(5, "", "", "ABC", ""), "Tip.Name cann't be null"},
        {Form(0, "10.0.0.1", "80", "", ""), "Tip.Name cann't be null"},
        {Form(0, "10.0.0.1", "80", "", "Hall"), nullptr},
        {Form(5, "", "", "ABC", "Hall"), nullptr},
    };
    for (const Row& r : rows) {
        // Each row carries its own kind, so the stored kind 0 must not count: the row of kind 3 is
        // asked for a serial number, not for an address.
        const char* got = devices::CheckDeviceForm(r.form, 0);
        if (r.expected == nullptr)
            EXPECT_EQ(nullptr, got);
        else
            EXPECT_STREQ(r.expected, got);
    }
    // Without a login-type entry the stored kind decides.
    DEVICE_FORM noKind = Form(0, "", "", "", "n");
    // With kind 0 still set, the empty address would be reported first. The serial-number text
    // shows that the stored kind 3 was used.
    noKind.loginKind.reset();
    EXPECT_STREQ("Tip.Serial Num cann't be null", devices::CheckDeviceForm(noKind, 3));
}

TEST(DeviceFormRulesTest, TextsAreSimplifiedAndPortsDecimal)
{
    EXPECT_EQ(QStringLiteral("a b"), devices::SimplifyField(QStringLiteral("  a \t  b ")));
    EXPECT_EQ(QString(), devices::SimplifyField(QStringLiteral("   ")));
    EXPECT_EQ(8000, devices::PortFromText(QStringLiteral("8000")));
    // One trailing letter makes the whole text 0, not 12.
    EXPECT_EQ(0, devices::PortFromText(QStringLiteral("12a")));
    EXPECT_EQ(0, devices::PortFromText(QString()));
}

TEST(DeviceFormRulesTest, CloudIdBecomesTheAddress)
{
    DEVICE_INFO record;
    DEVICE_FORM form = Form(5, "", "", "ABC", "Cam");
    form.port = QString();
    devices::ApplyDeviceForm(form, record);
    // For kind 5 the text of the mac field goes to Adress and MAC stays empty; the empty port text
    // becomes 0.
    EXPECT_EQ(5, record.bIp);
    EXPECT_STREQ("ABC", record.Adress);
    EXPECT_STREQ("", record.MAC);
    EXPECT_EQ(0, record.Port);
}

TEST(DeviceFormRulesTest, AbsentListValuesKeepTheStoredOnes)
{
    DEVICE_INFO record;
    record.bIp = 2;
    record.DevFac = 8;
    record.DevType = 7;
    record.OrgID = 44;
    DEVICE_FORM form = Form(0, "10.0.0.1", "80", "SN1", "n");
    form.loginKind.reset();
    devices::ApplyDeviceForm(form, record);
    // The form was built with kind 0, but after the reset it holds none, so the stored 2 stays.
    EXPECT_EQ(2, record.bIp);
    EXPECT_EQ(8, record.DevFac);
    EXPECT_EQ(7, record.DevType);
    EXPECT_EQ(44, record.OrgID);
    form.deviceType = 2;
    // Zero is a value here, not an absence: OrgID goes from 44 to 0.
    form.groupId = 0;
    devices::ApplyDeviceForm(form, record);
    EXPECT_EQ(2, record.DevType);
    EXPECT_EQ(0, record.OrgID);
}

TEST(DeviceFormRulesTest, LongTextsAreCutAtACharacterBoundary)
{
    DEVICE_INFO record;
    // Fills the buffer to its last byte, so a partial overwrite would leave an 'x' for the loop at
    // the end to find.
    std::memset(record.PassWord, 'x', sizeof record.PassWord);
    DEVICE_FORM form = Form(0, "10.0.0.1", "80", "", "n");
    form.name = QString(40, QChar(0x00E9));      // 80 bytes: 31 characters (62 bytes) fit
    form.userName = QString(64, QLatin1Char('u'));  // 63 fit
    form.password = QString();
    form.mac = QString(30, QChar(0x4E2D));        // 90 bytes: 13 characters (39 bytes) fit
    devices::ApplyDeviceForm(form, record);
    // Decoding back checks the cut: a 63rd byte would be half of the 32nd character and would not
    // decode to the expected text.
    EXPECT_EQ(QString(31, QChar(0x00E9)), QString::fromUtf8(record.DevName));
    EXPECT_EQ(63u, std::strlen(record.UserName));
    EXPECT_EQ(QString(13, QChar(0x4E2D)), QString::fromUtf8(record.MAC));
    // An empty password leaves nothing of the old one.
    for (char byte : record.PassWord)
        EXPECT_EQ('\0', byte);
}

}  // namespace
