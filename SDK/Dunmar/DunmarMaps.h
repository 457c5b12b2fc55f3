#pragma once
// The adapter's translations between the program's numbers and the SK library's.
#include <cstdint>
#include <string>

namespace dunmar {

// Device type code of the login block -> the program's device type.
int MapDeviceType(int code);
// Device type text of a LAN search answer -> the program's device type.
int DeviceTypeFromName(const char* text);
// Program PTZ command -> library PTZ command; false when the command has no translation.
bool MapPtzCommand(int command, int* libraryCommand);
// Library PTZ commands that are sent twice in a row.
bool PtzSentTwice(int libraryCommand);

// One PTZ call to the library, built from the program's command and 24-byte parameter block.
struct PtzCall {
  int command = 0;
  int p1 = 0, p2 = 0, p3 = 0;
  uint8_t flag = 0;
  int times = 1;
};
// False when the command has no translation (nothing is to be sent).
bool BuildPtzCall(int command, const void* params, PtzCall* call);
// Library message code -> message code of the program; false when it is not passed on.
bool MapMessageCode(int libraryCode, int* code);
// Program IO type (0-3) -> library IO type; false for any other type.
bool MapIoType(int type, int* libraryType);
// Program stream type and channel -> the library's.
void MapStreamType(int streamType, int channel, int* libraryType, int* libraryChannel);
// Library record type -> program record type of a result entry.
int MapRecordType(int libraryType);

// GB2312/GBK text -> UTF-8 into `out` of `capacity` bytes (at least twice the input length plus
// 2). A byte of 0x80 or above starts a two-byte character; a character the code page lacks, or a
// lead byte at the end of the input, becomes "?". Returns the length written (without the zero).
int AnsiToUtf8(const char* ansi, int length, char* out, int capacity);

// Cuts a UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t limit);

}  // namespace dunmar
