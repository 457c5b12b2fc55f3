/*
 * Converts the program's numbers and texts into the values that qv_net expects, and vendor alarm
 * types back into message codes. PTZ commands and alarm types without a counterpart return false
 * and leave the output untouched, while record and picture types always yield a byte, 3 for
 * unlisted ones. The functions share no changing state and can be called in any order.
 */
#include "SDK/Corvane/CorvaneMaps.h"

#include <cstring>

#include "SDK/Corvane/CorvaneConstants.h"
#include "SDK/include/AdapterInterface.h"

namespace corvane {

bool MapPtzCommand(int command, int* vendorCommand) {
  static const struct {
    int command;
    int vendor;
  } kTable[] = {
      {0, QV_PTZ_UP},         {1, QV_PTZ_DOWN},          {2, QV_PTZ_LEFT},       {3, QV_PTZ_RIGHT},
      {4, QV_PTZ_ZOOM_IN},    {5, QV_PTZ_ZOOM_OUT},      {6, QV_PTZ_FOCUS_NEAR}, {7, QV_PTZ_FOCUS_FAR},
      {8, QV_PTZ_IRIS_OPEN},  {9, QV_PTZ_IRIS_CLOSE},    {12, QV_PTZ_SET_PRESET}, {32, QV_PTZ_UP_LEFT},
      {33, QV_PTZ_UP_RIGHT},  {34, QV_PTZ_DOWN_LEFT},    {35, QV_PTZ_DOWN_RIGHT},
  };
  for (const auto& row : kTable) {
    if (row.command == command) {
      *vendorCommand = row.vendor;
      return true;
    }
  }
  return false;
}

int PtzSpeed(int flag) { return flag < 0 ? 0 : flag > kMaxPtzSpeed ? kMaxPtzSpeed : flag; }

uint8_t RecordTypeByte(int recordType) {
  switch (recordType) {
    case 1: case 2: return 2;
    case 3: return 1;
    case 4: return 0;
    default: return 3;
  }
}

uint8_t PictureTypeByte(int pictureType) {
  switch (pictureType) {
    case 11: case 12: case 15: case 16: return 2;
    case 13: return 1;
    case 14: return 0;
    default: return 3;
  }
}

bool AlarmMessageCode(int alarmType, int* code) {
  switch (alarmType) {
    case QV_ALARM_MOTION: *code = QELV_MSG_MOTION; return true;
    case QV_ALARM_COVER: *code = QELV_MSG_VIDEO_COVER; return true;
    case QV_ALARM_VIDEO_LOSS: *code = QELV_MSG_VIDEO_LOSS; return true;
    case QV_ALARM_DISK_ERROR: *code = QELV_MSG_DISK_ERROR; return true;
    case QV_ALARM_DISK_FULL: *code = QELV_MSG_OTHER_ALARM; return true;
    default: return false;
  }
}

bool ParseAddress(const char* text, uint8_t out[4]) {
  // Cleared first, so a refused text leaves four zero bytes and not a half-parsed address; the
  // parsed bytes reach `out` only at the end.
  std::memset(out, 0, 4);
  if (!text) return false;
  uint8_t bytes[4];
  const char* p = text;
  for (int group = 0; group < 4; ++group) {
    int value = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
      // The three-digit limit keeps `value` at 999 at most, so it cannot overflow. Leading zeros
      // are read as decimal: "010" is 10, but "0010" is refused.
      if (++digits > 3) return false;
      value = value * 10 + (*p++ - '0');
    }
    if (digits == 0 || value > 255) return false;
    bytes[group] = static_cast<uint8_t>(value);
    // Groups 0 to 2 must be followed by a dot, which is stepped over; the last group must meet the
    // end of the text.
    if (group < 3 && *p++ != '.') return false;
  }
  if (*p != '\0') return false;
  std::memcpy(out, bytes, 4);
  return true;
}

bool DefaultGateway(const char* ipText, std::string* gateway) {
  if (!ipText || !*ipText) return false;
  const char* last = std::strrchr(ipText + 1, '.');
  if (!last) return false;
  *gateway = std::string(ipText, static_cast<size_t>(last - ipText)) + ".1";
  return true;
}

QV_TIME_BLOCK TimeBlock(int channel, time_t start, time_t end) {
  QV_TIME_BLOCK b;
  // The type bytes stay 0 here; RunQuery fills in the one it needs.
  std::memset(&b, 0, sizeof(b));
  b.channel = channel;
  struct tm s {}, e {};
  localtime_r(&start, &s);
  localtime_r(&end, &e);
  // (year + 48) cut to 8 bits is year - 2000.
  b.startYear = static_cast<uint8_t>(s.tm_year + 1900 + 48);
  b.startMonth = static_cast<uint8_t>(s.tm_mon + 1);
  b.startDay = static_cast<uint8_t>(s.tm_mday);
  b.startHour = static_cast<uint8_t>(s.tm_hour);
  b.startMinute = static_cast<uint8_t>(s.tm_min);
  b.startSecond = static_cast<uint8_t>(s.tm_sec);
  // For 2024 tm_year is 124: 124 + 1900 + 48 is 2072, and its low 8 bits are 24.
  b.endYear = static_cast<uint8_t>(e.tm_year + 1900 + 48);
  b.endMonth = static_cast<uint8_t>(e.tm_mon + 1);
  b.endDay = static_cast<uint8_t>(e.tm_mday);
  b.endHour = static_cast<uint8_t>(e.tm_hour);
  b.endMinute = static_cast<uint8_t>(e.tm_min);
  b.endSecond = static_cast<uint8_t>(e.tm_sec);
  return b;
}

// Noon and midnight both give 0, not 12, so IsAfternoon is needed to tell them apart; 13 gives 1
// and 23 gives 11.
int TwelveHourValue(int hour) { return hour >= 12 ? hour - 12 : hour; }
bool IsAfternoon(int hour) { return hour >= 12; }

}  // namespace corvane
