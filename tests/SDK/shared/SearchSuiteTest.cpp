// LAN search through the exported interface, per adapter: every adapter lists the devices of its
// own family that devsim announces on loopback, offered with the adapter's defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/SDK/shared/AdapterSuite.h"

namespace adaptersuite {
namespace {

class SearchSuite : public AdapterSuite {};

TEST_P(SearchSuite, ListsTheDevicesOfItsFamilyWithTheAdaptersDefaults) {
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  ASSERT_TRUE(adapter->SearchDevice(entries.data(), &count, 1000));
  ASSERT_GE(count, 0);
  ASSERT_LE(count, kQelvMaxSearchEntries);
  std::map<std::string, const KD_SEARCH_DEVICE_INFO*> byMac;
  for (int i = 0; i < count; ++i) byMac[entries[static_cast<size_t>(i)].Mac] = &entries[static_cast<size_t>(i)];
  EXPECT_EQ(count, 2) << "no device is listed twice, no other family's device is listed";
  for (char which : {'A', 'B'}) {
    SCOPED_TRACE(DeviceName(which));
    auto it = byMac.find(DeviceMac(which));
    ASSERT_NE(it, byMac.end()) << "not found";
    const KD_SEARCH_DEVICE_INFO& e = *it->second;
    const simtest::Endpoint device = Device(which);
    EXPECT_EQ(std::string(e.IpAddress), device.ip);
    EXPECT_EQ(e.Port, Row().searchPort != 0 ? Row().searchPort : device.port);
    EXPECT_EQ(std::string(e.Name), Row().searchName == SearchName::kDeviceName ? DeviceName(which) : "");
    EXPECT_EQ(std::string(e.UserName), "admin");
    EXPECT_EQ(std::string(e.Password), Row().offeredPassword);
    EXPECT_EQ(e.DevType, kReportedDeviceType);
    EXPECT_EQ(e.ProtocolId, Row().protocolId);
  }
  // Entries past the count stay as the caller zeroed them.
  const KD_SEARCH_DEVICE_INFO zero{};
  for (size_t i = static_cast<size_t>(count); i < entries.size(); ++i) {
    ASSERT_EQ(std::memcmp(&entries[i], &zero, sizeof(zero)), 0) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, SearchSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
