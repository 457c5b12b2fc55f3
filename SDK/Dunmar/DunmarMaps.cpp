/*
 * Translates codes between the program's numbering and the SK library's, and converts text to
 * UTF-8 or cuts it to a byte limit. The functions keep no state between calls. The PTZ, message
 * and IO translations return false for a code without a counterpart and leave the output
 * untouched, whereas the device, stream and record types fall back to a default. BuildPtzCall
 * builds on the command translation and adapts the parameters by the translated number, not the
 * program's.
 */
#include "SDK/Dunmar/DunmarMaps.h"

#include <cstring>

#include "platform/CodePage.h"

namespace dunmar {

int MapDeviceType(int code) {
  switch (code) {
    case 3: case 21: case 22: case 23: case 24: case 26: return 6;
    case 20: return 2;
    case 28: return 5;
    case 31: return 4;
    default: return 1;
  }
}

int DeviceTypeFromName(const char* text) {
  // The tests are case-sensitive and the first hit wins, so a text holding both "IP" and "HVR"
  // gives 2. A null or unknown text gives 1, the same default as MapDeviceType.
  if (!text) return 1;
  if (std::strstr(text, "IP")) return 2;
  if (std::strstr(text, "MIX") || std::strstr(text, "HVR")) return 5;
  if (std::strstr(text, "NVS") || std::strstr(text, "VIZ")) return 4;
  return 1;
}

bool MapPtzCommand(int command, int* libraryCommand) {
  // Commands 10 and 36 both become -1, and the numbers after each close the gap: 11 becomes 10, 15
  // becomes 14, 37 becomes 36 and 49 becomes 48. Anything else, such as 16 to 31, is refused.
  if (command >= 0 && command <= 9) *libraryCommand = command;
  else if (command == 10) *libraryCommand = -1;
  else if (command >= 11 && command <= 15) *libraryCommand = command - 1;
  else if (command >= 32 && command <= 35) *libraryCommand = command;
  else if (command == 36) *libraryCommand = -1;
  else if (command >= 37 && command <= 49) *libraryCommand = command - 1;
  else return false;
  return true;
}

bool PtzSentTwice(int libraryCommand) {
  return libraryCommand == 11 || libraryCommand == 12 || libraryCommand == 36 || libraryCommand == 37 ||
         libraryCommand == 38;
}

bool BuildPtzCall(int command, const void* params, PtzCall* call) {
  PtzCall c;
  if (!MapPtzCommand(command, &c.command)) return false;
  // The block starts with three 32-bit values at offsets 0, 4 and 8, and its flag is the byte at
  // offset 20. Without a block they stay zero.
  int32_t p[3] = {0, 0, 0};
  if (params) {
    std::memcpy(p, params, sizeof(p));
    c.flag = static_cast<const uint8_t*>(params)[20];
  }
  if (c.command >= 0 && c.command <= 9) {
    // Halves the second value and keeps it at 1 or more for input from 0 up: 0 gives 1, 7 gives 4,
    // 8 gives 5.
    p[1] = p[1] / 2 + 1;
  } else if (c.command >= 32 && c.command <= 35) {
    p[1] = p[1] / 2 + 1;
    // This group takes the scaled value in both places, so the caller's first value is lost.
    p[0] = p[1];
  } else if (c.command == 13) {
    // Library command 13 is program command 14. Its flag is folded into the third value and then
    // cleared, so it is not sent a second time as a flag.
    p[2] = c.flag != 0 ? 96 : 76;
    c.flag = 0;
  }
  c.p1 = p[0];
  c.p2 = p[1];
  c.p3 = p[2];
  c.times = PtzSentTwice(c.command) ? 2 : 1;
  *call = c;
  return true;
}

bool MapMessageCode(int libraryCode, int* code) {
  switch (libraryCode) {
    case 8449: *code = 0; return true;
    // The codes do not run in parallel: 8451 gives 3 and 8452 gives 2, and 8453 is not passed on.
    case 8450: *code = 1; return true;
    case 8451: *code = 3; return true;
    case 8452: *code = 2; return true;
    case 8454: *code = 4; return true;
    case 8455: *code = 5; return true;
    default: return false;
  }
}

bool MapIoType(int type, int* libraryType) {
  static const int kTypes[4] = {1, 2, 3, 7};
  if (type < 0 || type > 3) return false;
  *libraryType = kTypes[type];
  return true;
}

void MapStreamType(int streamType, int channel, int* libraryType, int* libraryChannel) {
  *libraryChannel = channel;
  switch (streamType) {
    case 0: *libraryType = 0; return;
    case 1: *libraryType = 2; return;
    case 2: *libraryType = 3; return;
    case 3: *libraryType = 4; return;
    case 4: *libraryType = 5; return;
    // An unlisted type passes unchanged but counts its channel from one less: type 7 on channel 5
    // becomes type 7 on channel 4.
    default:
      *libraryType = streamType;
      *libraryChannel = channel - 1;
      return;
  }
}

int MapRecordType(int libraryType) {
  switch (libraryType) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 0;
  }
}

namespace {

// Writes the whole character or nothing; 0 tells the caller that it does not fit. For example,
// 0x4E2D becomes the three bytes E4 B8 AD.
int PutUtf8(char16_t unit, char* out, int left) {
  if (unit < 0x80) {
    if (left < 1) return 0;
    out[0] = static_cast<char>(unit);
    return 1;
  }
  if (unit < 0x800) {
    if (left < 2) return 0;
    out[0] = static_cast<char>(0xC0 | (unit >> 6));
    out[1] = static_cast<char>(0x80 | (unit & 0x3F));
    return 2;
  }
  if (left < 3) return 0;
  out[0] = static_cast<char>(0xE0 | (unit >> 12));
  out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (unit & 0x3F));
  return 3;
}

}  // namespace

int AnsiToUtf8(const char* ansi, int length, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  std::memset(out, 0, static_cast<size_t>(capacity));
  int w = 0;
  const int room = capacity - 1;  // keep the terminating zero
  for (int i = 0; i < length && w < room;) {
    const auto byte = static_cast<unsigned char>(ansi[i]);
    if (byte < 0x80) {
      out[w++] = static_cast<char>(byte);
      ++i;
      continue;
    }
    char16_t unit = u'?';
    // A pair is converted only when both bytes are there. A lone lead byte keeps the "?", and the
    // step of 2 below then ends the loop.
    if (i + 1 < length) {
      char16_t converted;
      if (platform::AnsiToWide(ansi + i, 2, &converted, 1) == 1) unit = converted;
    }
    const int n = PutUtf8(unit, out + w, room - w);
    // Stopping here keeps half a character out of the text when the room runs out.
    if (n == 0) break;
    w += n;
    i += 2;
  }
  out[w] = 0;
  return w;
}

std::string CutUtf8(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte left out, and it exists because the text is longer than the limit.
  // Cutting "a" plus C3 A9 at 2 sees A9, steps back to C3 and returns "a".
  size_t end = limit;
  // Step back over continuation bytes to the start of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace dunmar
