/*
 * Turns the XML text into checked device configurations. LoadSimConfig reads the file and passes
 * its text to ParseSimConfig, which runs ReadDevice on each Device element; that in turn reads the
 * channels, the recordings and the alarms. Reader fetches and checks the attributes of one element
 * and writes the error text with the element's name and line. The first error ends the load, and
 * the caller's SimConfig is replaced only when everything has passed. Checks that compare parts,
 * such as alarms against channels, come after those parts have been read.
 */
#include "sim/devsim/config/SimConfig.h"

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "sim/devlink/LinkSocket.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

using simproto::Family;

// kAny has no port of its own and gives 0, as does a value outside the enum.
uint16_t DefaultPort(Family family) {
  switch (family) {
    case Family::kGt: return simproto::kDefaultPortGt;
    case Family::kKlw: return simproto::kDefaultPortKlw;
    case Family::kSk: return simproto::kDefaultPortSk;
    case Family::kYoko: return simproto::kDefaultPortYoko;
    case Family::kAny: break;
  }
  return 0;
}

namespace {

// Holds borrowed pointers, so the document and the error string must outlive it. The error string
// is written only on failure.
class Reader {
 public:
  Reader(const TiXmlElement* e, std::string* error) : e_(e), error_(error) {}

  std::string text(const char* name, const std::string& fallback) const {
    const char* v = e_->Attribute(name);
    return v ? std::string(v) : fallback;
  }

  // An integer attribute within [lo, hi]; a bad value fails the whole load.
  bool number(const char* name, int lo, int hi, int* out) const {
    const char* v = e_->Attribute(name);
    // A missing attribute is no error and leaves the output as it was. Callers put the default
    // there first, and channels inherit their values the same way.
    if (!v) return true;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // The whole text must be a number: "12x" stops before its end and is refused. A value too
    // large for long is clamped by strtol and then fails the range check, provided long is wider
    // than the limits.
    if (end == v || *end != '\0' || n < lo || n > hi) {
      return fail(std::string("attribute ") + name + "=\"" + v + "\" is not a number in " +
                  std::to_string(lo) + ".." + std::to_string(hi));
    }
    *out = static_cast<int>(n);
    return true;
  }

  bool flag(const char* name, bool* out) const {
    // The current value goes in as the default, so a missing attribute keeps it.
    int v = *out ? 1 : 0;
    if (!number(name, 0, 1, &v)) return false;
    *out = v != 0;
    return true;
  }

  // "HH:MM" as minutes of the day (24:00 allowed as the end of a day).
  bool minuteOfDay(const char* name, int* out) const {
    const char* v = e_->Attribute(name);
    if (!v) return true;
    int h = 0, m = 0;
    char tail = 0;
    // The extra %c catches text after the minutes: "08:30x" converts three items and is refused.
    // "08:30" gives 510 and "24:00" gives 1440, but "24:01" would be 1441 and fails.
    if (std::sscanf(v, "%d:%d%c", &h, &m, &tail) != 2 || h < 0 || m < 0 || m > 59 || h * 60 + m > 24 * 60) {
      return fail(std::string("attribute ") + name + "=\"" + v + "\" is not a time HH:MM");
    }
    *out = h * 60 + m;
    return true;
  }

  // Always returns false, so callers can report and leave in one statement.
  bool fail(const std::string& what) const {
    *error_ = std::string("<") + e_->Value() + "> at line " + std::to_string(e_->Row()) + ": " + what;
    return false;
  }

 private:
  const TiXmlElement* e_;
  std::string* error_;
};

// The Channels element sets the count and the common values, then each Channel element overrides
// single channels. Attributes it leaves out keep the values the channel already has, so two
// elements with the same index add up, the later one winning.
bool ReadChannels(const TiXmlElement* dev, DeviceConfig* d, std::string* error) {
  const TiXmlElement* ce = dev->FirstChildElement("Channels");
  if (!ce) return Reader(dev, error).fail("a device needs a <Channels> element");
  Reader r(ce, error);
  int count = 1;
  ChannelConfig base;
  if (!r.number("count", 1, 64, &count) || !r.number("width", 16, 4096, &base.width) ||
      !r.number("height", 16, 2160, &base.height) || !r.number("fps", 1, 60, &base.fps) ||
      !r.number("subWidth", 16, 4096, &base.subWidth) || !r.number("subHeight", 16, 2160, &base.subHeight) ||
      !r.number("subFps", 1, 60, &base.subFps)) {
    return false;
  }
  d->channels.assign(static_cast<size_t>(count), base);
  for (int i = 0; i < count; ++i) d->channels[i].name = "CH" + std::to_string(i + 1);
  for (const TiXmlElement* one = dev->FirstChildElement("Channel"); one; one = one->NextSiblingElement("Channel")) {
    Reader cr(one, error);
    int index = 0;
    if (!cr.number("index", 1, count, &index)) return false;
    // The allowed range starts at 1, so a 0 left here can only mean that the attribute was absent.
    // Index 3 then changes channels[2].
    if (index == 0) return cr.fail("attribute index is missing");
    ChannelConfig& c = d->channels[index - 1];
    c.name = cr.text("name", c.name);
    if (!cr.number("width", 16, 4096, &c.width) || !cr.number("height", 16, 2160, &c.height) ||
        !cr.number("fps", 1, 60, &c.fps) || !cr.number("subWidth", 16, 4096, &c.subWidth) ||
        !cr.number("subHeight", 16, 2160, &c.subHeight) || !cr.number("subFps", 1, 60, &c.subFps)) {
      return false;
    }
  }
  return true;
}

bool ReadRecord(const TiXmlElement* dev, DeviceConfig* d, std::string* error) {
  const TiXmlElement* re = dev->FirstChildElement("Record");
  // Without the element days stays 0 and nothing is recorded. With it the default becomes 1 day.
  if (!re) return true;
  Reader r(re, error);
  RecordConfig& rc = d->record;
  rc.days = 1;
  if (!r.number("days", 0, 60, &rc.days) || !r.minuteOfDay("from", &rc.fromMinute) ||
      !r.minuteOfDay("to", &rc.toMinute) || !r.number("fileMinutes", 1, 24 * 60, &rc.fileMinutes) ||
      !r.number("alarmEvery", 0, 1000, &rc.alarmEvery) || !r.number("picturesPerDay", 0, 96, &rc.picturesPerDay)) {
    return false;
  }
  // The window lies within one day. From 22:00 to 06:00 is 1320 to 360 and is refused.
  if (rc.toMinute <= rc.fromMinute) return r.fail("the recording window is empty (to <= from)");
  const std::string type = r.text("type", "regular");
  static const char* const kTypes[] = {"regular", "alarm", "motion", "manual"};
  bool known = false;
  for (int i = 0; i < 4; ++i) {
    if (type == kTypes[i]) {
      // The position in the table becomes the enum value, so the order of the names must follow
      // RecordType.
      rc.type = static_cast<simproto::RecordType>(i);
      known = true;
    }
  }
  return known || r.fail("unknown record type \"" + type + "\"");
}

bool ReadAlarms(const TiXmlElement* dev, DeviceConfig* d, std::string* error) {
  for (const TiXmlElement* ae = dev->FirstChildElement("Alarm"); ae; ae = ae->NextSiblingElement("Alarm")) {
    Reader r(ae, error);
    ScriptedAlarm a;
    int channel = 1;
    if (!simproto::ParseAlarmKind(r.text("kind", ""), &a.kind)) return r.fail("unknown alarm kind");
    // The channel is checked here just against the general limit of 64. ReadDevice compares it
    // with the device's own channels or inputs once those are known.
    if (!r.number("at", 0, 1000000, &a.atSeconds) || !r.number("channel", 1, 64, &channel) ||
        !r.number("duration", 0, 86400, &a.durationSeconds) || !r.number("every", 0, 86400, &a.everySeconds)) {
      return false;
    }
    // The end must come before the next start: with every=60, a duration of 59 passes and 60 is
    // refused. An alarm that happens once may have any duration in range.
    if (a.everySeconds > 0 && a.durationSeconds >= a.everySeconds) {
      return r.fail("an alarm must end before it repeats (duration < every)");
    }
    a.channel = channel - 1;
    d->alarms.push_back(a);
  }
  return true;
}

bool ReadDevice(const TiXmlElement* e, DeviceConfig* d, std::string* error) {
  Reader r(e, error);
  d->name = r.text("name", "");
  if (d->name.empty()) return r.fail("a device needs a name");
  // Names are words of the control port's commands.
  if (d->name.find_first_of(" \t\r\n") != std::string::npos) return r.fail("a device name must not contain spaces");
  if (!simproto::ParseFamily(r.text("family", ""), &d->family)) return r.fail("unknown family");
  d->ip = r.text("ip", "127.0.0.1");
  // Simulated devices live on loopback only.
  if (!devlink::IsLoopbackAddress(d->ip)) return r.fail("ip must be an address in 127.0.0.0/8");
  // Read as an int that starts with the family's port, so the family has to be parsed first. The
  // cast below loses nothing because the range ends at 65535.
  int port = DefaultPort(d->family);
  if (!r.number("port", 0, 65535, &port)) return false;
  d->port = static_cast<uint16_t>(port);
  d->user = r.text("user", "admin");
  d->password = r.text("password", "");
  d->serial = r.text("serial", d->name);
  d->mac = r.text("mac", "");
  if (!r.flag("decoder", &d->decoder)) return false;
  // A decoder logs in as one unless its type is given.
  if (d->decoder) d->typeCode = kDecoderTypeCode;
  if (!r.number("type", -1000000, 1000000, &d->typeCode) || !r.number("alarmIn", 0, 32, &d->alarmInputs) ||
      !r.number("alarmOut", 0, 32, &d->alarmOutputs) || !r.number("audio", 0, 64, &d->audioChannels) ||
      !r.flag("talk", &d->talk) || !r.flag("ptz", &d->ptz) || !r.number("outputs", 0, 32, &d->outputs)) {
    return false;
  }
  if (d->decoder && d->outputs == 0) return r.fail("a decoder needs outputs 1-32");
  if (!d->decoder && d->outputs != 0) return r.fail("outputs belong to a decoder");
  // The channels come first because the checks below need their final number.
  if (!ReadChannels(e, d, error) || !ReadRecord(e, d, error) || !ReadAlarms(e, d, error)) return false;
  if (d->audioChannels > static_cast<int>(d->channels.size())) return r.fail("more audio channels than channels");
  for (const ScriptedAlarm& a : d->alarms) {
    // A sensor alarm names an alarm input and the other kinds a video channel. With alarmIn=4 the
    // sensor alarms 1 to 4 of the file are stored as 0 to 3 and pass. Disk alarms concern the
    // whole device, so their channel is not checked.
    const int limit = a.kind == simproto::AlarmKind::kSensor ? d->alarmInputs : static_cast<int>(d->channels.size());
    const bool diskAlarm = a.kind == simproto::AlarmKind::kDiskFull || a.kind == simproto::AlarmKind::kDiskError;
    if (!diskAlarm && a.channel >= limit) return r.fail("a scripted alarm names a channel or input the device lacks");
  }
  if (const TiXmlElement* fe = e->FirstChildElement("Faults")) {
    Reader fr(fe, error);
    if (!fr.flag("refuseLogin", &d->faults.refuseLogin) || !fr.number("delayMs", 0, 60000, &d->faults.delayMs) ||
        !fr.flag("stall", &d->faults.stall) || !fr.flag("corrupt", &d->faults.corrupt) ||
        !fr.flag("diskFull", &d->faults.diskFull)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseSimConfig(const std::string& xml, SimConfig* out, std::string* error) {
  TiXmlDocument doc;
  doc.Parse(xml.c_str());
  if (doc.Error()) {
    *error = std::string("XML error at line ") + std::to_string(doc.ErrorRow()) + ": " + doc.ErrorDesc();
    return false;
  }
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "DevSim") {
    *error = "the root element must be <DevSim>";
    return false;
  }
  // Built locally and moved out at the end, so a failed load leaves the caller's configuration
  // untouched.
  SimConfig cfg;
  std::set<std::string> names;
  std::set<std::string> endpoints;
  for (const TiXmlElement* e = root->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device")) {
    DeviceConfig d;
    if (!ReadDevice(e, &d, error)) return false;
    if (!names.insert(d.name).second) return Reader(e, error).fail("a second device named \"" + d.name + "\"");
    // Port 0 is left out, because each such device gets its own free port and several may ask for
    // one on the same address.
    if (d.port != 0 && !endpoints.insert(d.ip + ":" + std::to_string(d.port)).second) {
      return Reader(e, error).fail("two devices on " + d.ip + ":" + std::to_string(d.port));
    }
    cfg.devices.push_back(std::move(d));
  }
  if (cfg.devices.empty()) {
    *error = "the configuration has no <Device>";
    return false;
  }
  *out = std::move(cfg);
  return true;
}

bool LoadSimConfig(const std::string& path, SimConfig* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!ParseSimConfig(ss.str(), out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace devsim
