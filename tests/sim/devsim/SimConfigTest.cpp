/*
 * Checks how the simulator's XML configuration becomes a SimConfig: which defaults are filled in,
 * which attributes override them and which documents are refused. Doc wraps device markup in the
 * root element and kChannels supplies a minimal channel list, so a test spells out little more
 * than the part it is about. Failures are matched by a fragment of the message, which leaves the
 * rest of the wording free to change.
 */
#include <gtest/gtest.h>

#include "sim/devsim/config/SimConfig.h"

namespace devsim {
namespace {

std::string Doc(const std::string& devices) { return "<DevSim>" + devices + "</DevSim>"; }
// Being a plain pointer, it has to be wrapped in std::string before it is joined to a literal,
// because adding two character pointers does not compile.
const char* const kChannels = "<Channels count=\"4\"/>";

TEST(SimConfig, ReadsDevicesWithDefaultsAndOverrides) {
  const std::string xml = Doc(
      "<Device name=\"A\" family=\"SK\" ip=\"127.0.3.4\" password=\"pw\" alarmIn=\"2\" audio=\"1\" ptz=\"1\">"
      "<Channels count=\"3\" width=\"1920\" height=\"1080\" fps=\"30\"/>"
      "<Channel index=\"2\" name=\"Door\" width=\"640\" height=\"480\"/>"
      "<Record days=\"2\" from=\"08:00\" to=\"24:00\" fileMinutes=\"15\" type=\"motion\"/>"
      "<Alarm at=\"5\" kind=\"sensor\" channel=\"2\" duration=\"3\" every=\"10\"/>"
      "<Faults delayMs=\"250\" stall=\"1\"/></Device>"
      "<Device name=\"B\" family=\"yoko\"><Channels count=\"1\"/></Device>");
  SimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseSimConfig(xml, &cfg, &error)) << error;
  ASSERT_EQ(cfg.devices.size(), 2u);
  const DeviceConfig& a = cfg.devices[0];
  // The port was left out, so it follows from the family: 37777 for SK here, 554 for YOKO below
  // and 6036 for GT in the refusals.
  EXPECT_EQ(a.port, 37777);
  EXPECT_EQ(a.user, "admin");
  // Without a serial attribute the device name serves as the serial.
  EXPECT_EQ(a.serial, "A");
  ASSERT_EQ(a.channels.size(), 3u);
  EXPECT_EQ(a.channels[0].name, "CH1");
  EXPECT_EQ(a.channels[0].width, 1920);
  // The index attribute counts from one, so index 2 lands in element 1. That channel replaces its
  // name and size but keeps the 30 fps given for the whole group.
  EXPECT_EQ(a.channels[1].name, "Door");
  EXPECT_EQ(a.channels[1].width, 640);
  EXPECT_EQ(a.channels[1].fps, 30);
  EXPECT_EQ(a.record.fromMinute, 480);
  // "24:00" is accepted as the end of the day, 24 * 60 = 1440, although it is not a time on the
  // clock.
  EXPECT_EQ(a.record.toMinute, 1440);
  EXPECT_EQ(a.record.type, simproto::RecordType::kMotion);
  ASSERT_EQ(a.alarms.size(), 1u);
  // Alarm channels also count from one in the XML and from zero in memory.
  EXPECT_EQ(a.alarms[0].channel, 1);
  EXPECT_EQ(a.faults.delayMs, 250);
  EXPECT_TRUE(a.faults.stall);
  // The family was written in lower case, so its name is matched without regard to case.
  EXPECT_EQ(cfg.devices[1].port, 554);
  EXPECT_EQ(cfg.devices[1].ip, "127.0.0.1");
}

TEST(SimConfig, ReadsADecoder) {
  SimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseSimConfig(Doc("<Device name=\"D\" family=\"GT\" decoder=\"1\" outputs=\"4\">" +
                                 std::string(kChannels) + "</Device>"),
                             &cfg, &error))
      << error;
  ASSERT_EQ(cfg.devices.size(), 1u);
  EXPECT_TRUE(cfg.devices[0].decoder);
  EXPECT_EQ(cfg.devices[0].outputs, 4);
  EXPECT_EQ(cfg.devices[0].typeCode, kDecoderTypeCode);
}

// A decoder reports the decoder type unless its configuration names another one.
TEST(SimConfig, ADecoderTypeUnlessGiven) {
  struct Row {
    std::string attributes;
    int type;
  };
  // An explicit type wins over the decoder default. The last row, an ordinary device without a
  // type, falls back to 2.
  const Row rows[] = {
      {"decoder=\"1\" outputs=\"2\"", kDecoderTypeCode},
      {"type=\"7\" decoder=\"1\" outputs=\"2\"", 7},
      {"", 2},
  };
  for (const Row& row : rows) {
    SimConfig cfg;
    std::string error;
    ASSERT_TRUE(ParseSimConfig(Doc("<Device name=\"D\" family=\"GT\" " + row.attributes + ">" +
                                   std::string(kChannels) + "</Device>"),
                               &cfg, &error))
        << error;
    EXPECT_EQ(cfg.devices[0].typeCode, row.type) << row.attributes;
  }
}

// Every mistake names what is wrong; nothing half-read is returned.
TEST(SimConfig, RefusesBadConfigurations) {
  // Most rows break one rule in an otherwise valid device, so the message can be tied to that
  // rule. Some depend on defaults: the sensor alarm on channel 1 is refused because no alarmIn is
  // given, and the last two devices collide because both take the default address and the GT port.
  // An alarm lasting 10 and repeating after 10 would never end, so the duration must stay below
  // the interval.
  struct Row {
    std::string xml;
    const char* message;
  } rows[] = {
      {"<Other/>", "root element"},
      {"<DevSim><Device", "XML error"},
      {Doc(""), "no <Device>"},
      {Doc("<Device family=\"GT\">" + std::string(kChannels) + "</Device>"), "needs a name"},
      {Doc("<Device name=\"a b\" family=\"GT\">" + std::string(kChannels) + "</Device>"), "spaces"},
      {Doc("<Device name=\"A\" family=\"XX\">" + std::string(kChannels) + "</Device>"), "unknown family"},
      {Doc("<Device name=\"A\" family=\"GT\" ip=\"192.168.1.2\">" + std::string(kChannels) + "</Device>"),
       "127.0.0.0/8"},
      {Doc("<Device name=\"A\" family=\"GT\"/>"), "<Channels>"},
      {Doc("<Device name=\"A\" family=\"GT\" port=\"70000\">" + std::string(kChannels) + "</Device>"), "port"},
      {Doc("<Device name=\"A\" family=\"GT\"><Channels count=\"4x\"/></Device>"), "count"},
      {Doc("<Device name=\"A\" family=\"GT\"><Channels count=\"2\"/><Channel index=\"3\"/></Device>"), "index"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) +
           "<Record from=\"10:00\" to=\"09:00\"/></Device>"),
       "empty"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) + "<Record from=\"25:00\"/></Device>"),
       "HH:MM"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) + "<Alarm kind=\"fire\"/></Device>"),
       "alarm kind"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) +
           "<Alarm kind=\"motion\" channel=\"5\"/></Device>"),
       "lacks"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) +
           "<Alarm kind=\"sensor\" channel=\"1\"/></Device>"),
       "lacks"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) +
           "<Alarm kind=\"motion\" duration=\"10\" every=\"10\"/></Device>"),
       "repeats"},
      {Doc("<Device name=\"A\" family=\"GT\" audio=\"5\">" + std::string(kChannels) + "</Device>"), "audio"},
      {Doc("<Device name=\"A\" family=\"GT\" decoder=\"1\">" + std::string(kChannels) + "</Device>"),
       "decoder needs outputs"},
      {Doc("<Device name=\"A\" family=\"GT\" decoder=\"1\" outputs=\"33\">" + std::string(kChannels) + "</Device>"),
       "outputs"},
      {Doc("<Device name=\"A\" family=\"GT\" outputs=\"4\">" + std::string(kChannels) + "</Device>"),
       "belong to a decoder"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) + "</Device><Device name=\"A\" family=\"SK\">" +
           kChannels + "</Device>"),
       "second device"},
      {Doc("<Device name=\"A\" family=\"GT\">" + std::string(kChannels) + "</Device><Device name=\"B\" family=\"GT\">" +
           kChannels + "</Device>"),
       "two devices on 127.0.0.1:6036"},
  };
  for (const Row& row : rows) {
    SimConfig cfg;
    // Both objects are made afresh for each row, so a message or device from an earlier row cannot
    // make a later one pass.
    std::string error;
    EXPECT_FALSE(ParseSimConfig(row.xml, &cfg, &error)) << row.xml;
    EXPECT_NE(error.find(row.message), std::string::npos) << row.xml << " -> " << error;
    // The last two rows begin with a valid device, so this shows that devices already read are not
    // handed back when a later one fails.
    EXPECT_TRUE(cfg.devices.empty());
  }
}

TEST(SimConfig, MissingFileIsAnError) {
  SimConfig cfg;
  std::string error;
  // Reading the file fails before parsing starts, so the message speaks of reading and not of XML.
  EXPECT_FALSE(LoadSimConfig("/nonexistent/devsim.xml", &cfg, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace devsim
