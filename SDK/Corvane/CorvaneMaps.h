#pragma once
// Translations between the program's values and qv_net's: PTZ commands and speeds, record and
// picture types, alarm types, address texts and the time block of searches and playbacks.
#include <cstdint>
#include <ctime>
#include <string>

#include "sim/qv_net/QvNet.h"

namespace corvane {

// The program's PTZ command (0-3 and 32-35 directions, 4-9 zoom, focus and iris, 12 a preset
// command) to qv_net's; false for any other command.
bool MapPtzCommand(int command, int* vendorCommand);
// The export's flag argument limited to the vendor's speeds.
int PtzSpeed(int flag);

// Type byte of the time block: byte 18 for recordings, byte 20 for pictures.
uint8_t RecordTypeByte(int recordType);
uint8_t PictureTypeByte(int pictureType);

// Message code of a vendor alarm type; false when the type is not reported.
bool AlarmMessageCode(int alarmType, int* code);

// Four address bytes of a dotted text; false unless it is four numbers 0-255 split by ".".
bool ParseAddress(const char* text, uint8_t out[4]);
// The gateway a device gets when none is given: the address up to its last "." and ".1".
bool DefaultGateway(const char* ipText, std::string* gateway);

// The time block for a channel and a local time span.
QV_TIME_BLOCK TimeBlock(int channel, time_t start, time_t end);

// Hour and afternoon flag of a 24-hour value on a 12-hour clock.
int TwelveHourValue(int hour);
bool IsAfternoon(int hour);

}  // namespace corvane
