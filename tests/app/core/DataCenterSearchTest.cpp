/*
 * Exercises the device search results and the protocol list held by CDataCenter. Search answers
 * are filed by protocol under rules that depend on address and arrival order, then read through a
 * First/Next cursor, looked up by address, or rewritten when a device's address changes. The
 * protocol list is walked in the same way, with First starting the walk and Next continuing it.
 * These calls return 0 on success and -1 when there is nothing to give, which is what ends the
 * reading loops.
 */
#include "app/core/DataCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

KD_SEARCH_DEVICE_INFO Result(int protocol, const char* ip, const char* name = "")
{
    KD_SEARCH_DEVICE_INFO result{};
    result.ProtocolId = protocol;
    // An address of 32 bytes or more fills the field without terminator, as an adapter may.
    std::memcpy(result.IpAddress, ip, std::min(std::strlen(ip), sizeof result.IpAddress));
    // Unlike the address, the name keeps a zero in its last byte, so it can be read as a plain C
    // string.
    std::strncpy(result.Name, name, sizeof result.Name - 1);
    return result;
}

// "name@ip" of every result of one protocol, in list order.
std::vector<std::string> Listed(CDataCenter& center, int protocol)
{
    std::vector<std::string> out;
    KD_SEARCH_DEVICE_INFO entry{};
    // First and Next must be given the same protocol, because the cursor stands in one protocol's
    // list. The address is measured with a limit of 32 bytes, since it may fill its field without
    // a terminator.
    for (int more = center.FirstSearchResult(&entry, protocol); more == 0;
         more = center.NextSearchResult(&entry, protocol))
        out.push_back(std::string(entry.Name) + "@" + std::string(entry.IpAddress, strnlen(entry.IpAddress, 32)));
    return out;
}

struct FilingRow {
    const char* name;
    std::vector<KD_SEARCH_DEVICE_INFO> added;
    // Pairs a protocol id with its full listing. An empty listing states that the answer was
    // dropped; protocols not named in a row are not checked.
    std::vector<std::pair<int, std::vector<std::string>>> expected;
};

TEST(SearchResultsTest, FilingRules)
{
    const char* ip = "192.168.1.9";
    // Order decides several rows: protocol 3 is dropped when 11 already has the address, but an
    // earlier 3 is not removed when 11 arrives. A newer answer takes the old one's place, so b, a,
    // c with c at b's address lists as c, a. In the last row the 34-character address is cut to 32
    // and then equals the second one, which replaces it.
    const std::vector<FilingRow> rows = {
        {"DH after SK is dropped", {Result(11, ip, "sk"), Result(3, ip, "dh")}, {{11, {"sk@192.168.1.9"}}, {3, {}}}},
        {"DH before SK is kept", {Result(3, ip, "dh"), Result(11, ip, "sk")},
         {{11, {"sk@192.168.1.9"}}, {3, {"dh@192.168.1.9"}}}},
        {"ONVIF after another protocol is dropped", {Result(9, ip, "gt"), Result(1, ip, "onvif")},
         {{9, {"gt@192.168.1.9"}}, {1, {}}}},
        {"ONVIF first is kept and so is the later answer", {Result(1, ip, "onvif"), Result(9, ip, "gt")},
         {{1, {"onvif@192.168.1.9"}}, {9, {"gt@192.168.1.9"}}}},
        {"protocol 0 keeps its first answer", {Result(0, ip, "first"), Result(0, ip, "second")},
         {{0, {"first@192.168.1.9"}}}},
        {"other protocols keep the newest answer", {Result(9, ip, "first"), Result(9, ip, "second")},
         {{9, {"second@192.168.1.9"}}}},
        {"DH twice keeps the newest", {Result(3, ip, "a"), Result(3, ip, "b")}, {{3, {"b@192.168.1.9"}}}},
        {"different addresses are listed in order",
         {Result(9, "10.0.0.2", "b"), Result(9, "10.0.0.1", "a"), Result(9, "10.0.0.2", "c")},
         {{9, {"c@10.0.0.2", "a@10.0.0.1"}}}},
        {"protocol ids outside 0 to 14 are dropped", {Result(15, ip, "x"), Result(-1, ip, "y")},
         {{15, {}}, {-1, {}}}},
        // A 32-byte address without terminator compares within its field.
        {"full-width address", {Result(9, "0123456789012345678901234567890123", "a"),
                                Result(9, "01234567890123456789012345678901", "b")},
         {{9, {"b@01234567890123456789012345678901"}}}},
    };
    for (const FilingRow& row : rows) {
        SCOPED_TRACE(row.name);
        CDataCenter center;
        for (const auto& result : row.added)
            center.AddSearchResult(result);
        for (const auto& list : row.expected)
            EXPECT_EQ(Listed(center, list.first), list.second) << "protocol " << list.first;
    }
}

TEST(SearchResultsTest, CursorAndLookups)
{
    CDataCenter center;
    // The name serves as a marker: neither call may write to the entry when the list is empty.
    KD_SEARCH_DEVICE_INFO entry = Result(0, "x", "untouched");
    EXPECT_EQ(center.FirstSearchResult(&entry, 9), -1);
    EXPECT_EQ(center.NextSearchResult(&entry, 9), -1);
    EXPECT_STREQ(entry.Name, "untouched");

    KD_SEARCH_DEVICE_INFO full = Result(11, "10.0.0.5", "Cam");
    std::strcpy(full.UserName, "user");
    std::strcpy(full.Password, "pw");
    std::strcpy(full.Mac, "00:11:22");
    full.Port = 6000;
    full.DevType = 4;
    // A second protocol has a result too, so the lookups by address below have to search beyond a
    // single protocol's list.
    center.AddSearchResult(Result(9, "10.0.0.4", "Other"));
    center.AddSearchResult(full);

    // Next for a protocol whose list the cursor is not in finds nothing.
    ASSERT_EQ(center.FirstSearchResult(&entry, 9), 0);
    // Protocol 11 does have a result, so this -1 comes from the cursor standing in the list of 9,
    // not from an empty list.
    EXPECT_EQ(center.NextSearchResult(&entry, 11), -1);

    // The query is input and output at once: the address is read from it, and on a match the found
    // result is written into it.
    KD_SEARCH_DEVICE_INFO query{};
    std::strcpy(query.IpAddress, "10.0.0.5");
    ASSERT_EQ(center.GetSearchResultByIp(&query), 0);
    EXPECT_STREQ(query.Name, "Cam");
    std::strcpy(query.IpAddress, "10.0.0.6");
    EXPECT_EQ(center.GetSearchResultByIp(&query), -1);

    // Here the address to look for is taken from Adress. The protocol id of the match ends up in
    // DevFac, and the login, MAC, port and type are copied along with the name.
    DEVICE_INFO device;
    std::strcpy(device.Adress, "10.0.0.5");
    ASSERT_EQ(center.FillDeviceFromSearch(&device), 0);
    EXPECT_STREQ(device.DevName, "Cam");
    EXPECT_STREQ(device.UserName, "user");
    EXPECT_STREQ(device.PassWord, "pw");
    EXPECT_STREQ(device.MAC, "00:11:22");
    EXPECT_EQ(device.Port, 6000);
    EXPECT_EQ(device.DevFac, 11);
    EXPECT_EQ(device.DevType, 4);
    DEVICE_INFO unknown;
    std::strcpy(unknown.Adress, "10.9.9.9");
    // A miss must leave the device as it was, which this port value makes visible.
    unknown.Port = 1;
    EXPECT_EQ(center.FillDeviceFromSearch(&unknown), -1);
    EXPECT_EQ(unknown.Port, 1);

    center.ClearSearchResults();
    EXPECT_EQ(center.FirstSearchResult(&entry, 11), -1);
}

TEST(SearchResultsTest, AddressChanges)
{
    CDataCenter center;
    center.AddSearchResult(Result(9, "192.168.1.10", "Cam"));

    KD_NET_CONFIGURE config{};
    std::strcpy(config.IpAddress, "192.168.1.20");
    config.Port = 8000;
    // The first argument is the address the result has now; the new one is in the configuration.
    // An unknown current address changes nothing and gives -1.
    EXPECT_EQ(center.UpdateSearchResultAddress("192.168.1.99", config), -1);
    ASSERT_EQ(center.UpdateSearchResultAddress("192.168.1.10", config), 0);

    KD_SEARCH_DEVICE_INFO entry{};
    ASSERT_EQ(center.FirstSearchResult(&entry, 9), 0);
    EXPECT_STREQ(entry.IpAddress, "192.168.1.20");
    EXPECT_EQ(entry.Port, 8000);
    // The network block repeats the address as four bytes at offset 64 and the port as a 32-bit
    // value at offset 80. Both have to follow the text address and Port, or the two views of one
    // result would disagree.
    const auto* block = reinterpret_cast<const unsigned char*>(&entry.Net);
    EXPECT_EQ(std::vector<int>(block + 64, block + 68), (std::vector<int>{192, 168, 1, 20}));
    int32_t blockPort = 0;
    // Copying the bytes out avoids reading an int through a pointer to unrelated storage.
    std::memcpy(&blockPort, block + 80, sizeof blockPort);
    EXPECT_EQ(blockPort, 8000);

    KD_CONFIG_NET_COMMON net{};
    auto* bytes = reinterpret_cast<unsigned char*>(&net);
    const unsigned char address[] = {10, 1, 2, 254};
    std::memcpy(bytes + 64, address, sizeof address);
    net.Gateway[0] = 10;
    EXPECT_EQ(center.UpdateSearchResultNetConfig("192.168.1.10", &net), -1);
    ASSERT_EQ(center.UpdateSearchResultNetConfig("192.168.1.20", &net), 0);
    ASSERT_EQ(center.FirstSearchResult(&entry, 9), 0);
    EXPECT_STREQ(entry.IpAddress, "10.1.2.254");
    // The block is stored as a whole, not merged with the earlier one.
    EXPECT_EQ(0, std::memcmp(&entry.Net, &net, sizeof net));
}

TEST(SearchResultsTest, OnlyADottedQuadChangesTheAddressBytes)
{
    // Only the first row has four numbers that each fit a byte. The others have a part above 255,
    // too few or too many parts, letters or no text, and expect the old bytes.
    const struct {
        const char* ip;
        std::vector<int> bytes;
    } rows[] = {
        {"10.1.2.3", {10, 1, 2, 3}},       {"300.1.2.3", {192, 168, 1, 10}}, {"1.2.3", {192, 168, 1, 10}},
        {"1.2.3.4.5", {192, 168, 1, 10}}, {"a.b.c.d", {192, 168, 1, 10}},  {"", {192, 168, 1, 10}},
    };
    for (const auto& row : rows) {
        CDataCenter center;
        KD_SEARCH_DEVICE_INFO found = Result(9, "192.168.1.10", "Cam");
        const unsigned char old[] = {192, 168, 1, 10};
        // Result leaves the block zeroed, so the old address is written in by hand; otherwise
        // "unchanged" could not be told from "cleared".
        std::memcpy(reinterpret_cast<unsigned char*>(&found.Net) + 64, old, sizeof old);
        center.AddSearchResult(found);
        KD_NET_CONFIGURE config{};
        std::strcpy(config.IpAddress, row.ip);
        config.Port = 8000;
        // The update succeeds even when the text is no dotted quad. The text address is replaced
        // in every row, and just the bytes in the block depend on its form.
        ASSERT_EQ(center.UpdateSearchResultAddress("192.168.1.10", config), 0) << row.ip;
        KD_SEARCH_DEVICE_INFO entry{};
        ASSERT_EQ(center.FirstSearchResult(&entry, 9), 0);
        const auto* block = reinterpret_cast<const unsigned char*>(&entry.Net);
        EXPECT_EQ(std::vector<int>(block + 64, block + 68), row.bytes) << row.ip;
        EXPECT_STREQ(entry.IpAddress, row.ip);
    }
}

TEST(ProtocolListTest, RegisterAndIterate)
{
    CDataCenter center;
    NET_SDK_INFO info;
    EXPECT_EQ(center.FirstSdkInfo(&info), -1);
    EXPECT_EQ(center.NextSdkInfo(&info), -1);

    auto entry = [](int id, const char* text) {
        NET_SDK_INFO sdk;
        sdk.ProtocolId = id;
        std::strncpy(sdk.Info, text, sizeof sdk.Info - 1);
        return sdk;
    };
    // Registered as 11 before 9 but listed as 9 before 11 below: the walk goes by id, not by order
    // of registration. The ids 15 and -1 are ignored.
    center.SetSdkInfo(11, entry(11, "SK"));
    center.SetSdkInfo(9, entry(9, "GT"));
    center.SetSdkInfo(15, entry(15, "beyond"));
    center.SetSdkInfo(-1, entry(-1, "below"));
    // A second reading replaces; nothing is removed.
    center.SetSdkInfo(9, entry(9, "GT2"));
    NET_SDK_INFO unterminated = entry(14, "");
    // Every byte is filled, leaving no terminator. Reading it back must still give a terminated
    // text, one character shorter than the field.
    std::memset(unterminated.Info, 'n', sizeof unterminated.Info);
    center.SetSdkInfo(14, unterminated);

    std::vector<std::string> seen;
    // Three characters of the text are enough to tell the entries apart and keep the long run of n
    // short in the expected list.
    for (int more = center.FirstSdkInfo(&info); more == 0; more = center.NextSdkInfo(&info))
        seen.push_back(std::to_string(info.ProtocolId) + ":" + std::string(info.Info).substr(0, 3));
    EXPECT_EQ(seen, (std::vector<std::string>{"9:GT2", "11:SK", "14:nnn"}));
    // Once the walk has ended, another Next keeps returning -1 instead of starting again.
    EXPECT_EQ(center.NextSdkInfo(&info), -1);

    ASSERT_EQ(center.GetSdkInfo(14, &info), 0);
    EXPECT_EQ(std::strlen(info.Info), sizeof info.Info - 1);
    EXPECT_EQ(center.GetSdkInfo(15, &info), -1);
    // Id 3 is within the range but was never registered, while 15 above is outside it; both give
    // -1.
    EXPECT_EQ(center.GetSdkInfo(3, &info), -1);
    // A default-made entry has Flag set to 1, not 0, so code that creates one without touching
    // Flag gets that value.
    EXPECT_EQ(NET_SDK_INFO().Flag, 1);
}

}  // namespace
