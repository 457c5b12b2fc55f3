#pragma once

// The two fixed-size records of the device service bus, the message kinds, the module ids and
// the table of codes. Both records are plain data: always zeroed before they are filled and
// copied by value at every hop.

#include <cstdint>
#include <type_traits>

constexpr int BUS_TEXT_SIZE = 256;

struct COMMAND_MSG
{
    int32_t Code;
    int32_t Kind;      // MSG_KIND
    int32_t Seq;       // a reply carries the Seq of its request
    int32_t Result;    // 0 success, 1 already done, negative an error
    int32_t Channel;
    int32_t SubType;
    int32_t Param1;
    int32_t Param2;
    int32_t Param3;
    int32_t Param4;
    int32_t DeviceID;
    int32_t Param5;
    int32_t Param6;
    int32_t Param7;
    char Text1[BUS_TEXT_SIZE];
    char Text2[BUS_TEXT_SIZE];
    int32_t ContextID; // id of the parked request this message continues, 0 when none
};

struct MODULE_MSG : COMMAND_MSG
{
    int32_t SrcModule; // MODULE_ID
    int32_t DstModule; // MODULE_ID
};

static_assert(sizeof(COMMAND_MSG) == 572, "COMMAND_MSG is a 572-byte record");
static_assert(sizeof(MODULE_MSG) == 580, "MODULE_MSG is a COMMAND_MSG and two ints");
static_assert(std::is_trivially_copyable<COMMAND_MSG>::value, "COMMAND_MSG is copied by value");
static_assert(std::is_trivially_copyable<MODULE_MSG>::value, "MODULE_MSG is copied by value");

enum MSG_KIND : int32_t
{
    MSG_KIND_REQUEST = 0, // expects exactly one reply
    MSG_KIND_REPLY = 1,
    MSG_KIND_NOTIFY = 2,  // never answered
};

enum MODULE_ID : int32_t
{
    MODULE_LOGIC = 0,     // the router itself
    MODULE_REALPLAY = 1,
    MODULE_TALK = 2,
    MODULE_PLAYBACK = 3,
    MODULE_CONFIGURE = 4,
    MODULE_UNUSED = 5,    // names no endpoint; the router handles it like MODULE_LOGIC
    MODULE_GUI = 6,
    MODULE_LOGIN = 7,
};

// Result a module answers for a request code it does not handle.
constexpr int32_t BUS_RESULT_UNHANDLED = -1;

// Codes the GUI posts or modules send to each other.
enum BUS_CODE : int32_t
{
    CMD_DEVICE_RELEASED = 101,          // notification to the router

    CMD_CLOSE_VIDEO_BY_WND = 152,       // real-time video module
    CMD_CLOSE_VIDEO_BY_CAMERA = 153,
    CMD_CLOSE_DEVICE_VIDEO = 154,
    CMD_SWAP_VIDEO = 156,
    CMD_START_LOCAL_RECORD = 157,
    CMD_STOP_LOCAL_RECORD = 158,
    CMD_DECODE_PARAM = 159,
    CMD_OPEN_VIDEO = 160,
    CMD_CAPTURE = 162,
    CMD_OPEN_SOUND = 163,
    CMD_CLOSE_SOUND = 164,
    CMD_SET_COLOR = 165,
    CMD_GET_COLOR = 166,
    CMD_SET_VOLUME = 167,
    CMD_GET_VOLUME = 168,
    CMD_DRAW_RECTANGLE = 169,
    CMD_ZOOM_REGION = 170,
    CMD_CLOSE_DEVICE_LIVE = 171,

    CMD_LOGIN_DEVICE = 202,             // device login module
    CMD_AUTO_LOGIN_ADD = 203,
    CMD_AUTO_LOGIN_REMOVE = 204,
    CMD_DEVICE_OFFLINE = 205,
    CMD_LOGOUT_DEVICE = 206,

    CMD_GET_PRESETS = 252,              // configuration module
    CMD_ADD_PRESET = 253,
    CMD_DELETE_PRESET = 254,
    CMD_GET_CRUISES = 255,
    CMD_ADD_CRUISE_POINT = 256,
    CMD_DELETE_CRUISE_POINT = 257,
    CMD_CLEAR_CRUISE = 258,
    CMD_PTZ_DIRECTION = 259,
    CMD_PTZ_LENS = 260,
    CMD_PTZ_OTHER = 261,
    CMD_GET_CONFIG = 262,
    CMD_SET_CONFIG = 263,
    CMD_GET_CHANNEL_NAME = 264,
    CMD_SET_CHANNEL_NAME = 265,
    CMD_UNHANDLED_CONFIG = 266,         // no handler: always answered with -1
    CMD_GET_DECODER_TOUR = 267,         // carries a buffer key from the handle table
    CMD_SET_DECODER_TOUR = 268,         // carries a buffer key from the handle table
    CMD_LINK_DECODER = 269,
    CMD_GET_SCREEN_DIV = 270,
    CMD_SET_SCREEN_DIV = 271,
    CMD_STREAM_CONFIG = 272,
    CMD_IO_CONTROL = 273,
    CMD_SET_NET_CONFIG = 274,
    CMD_SET_NET_CONFIG_BROADCAST = 275,
    CMD_SYNC_TIME = 276,
    CMD_SEARCH_LAN = 277,

    CMD_START_TALK = 352,               // talk module
    CMD_STOP_TALK = 353,
    CMD_STOP_DEVICE_TALK = 354,

    CMD_SEARCH_RECORD = 402,            // playback module
    CMD_START_PLAYBACK = 403,
    CMD_STOP_PLAYBACK = 404,
    CMD_PAUSE_PLAYBACK = 405,
    CMD_SEEK_PLAYBACK = 406,
    CMD_PLAYBACK_SPEED = 407,
    CMD_PLAYBACK_PASSWORD = 408,
};

// Notifications for the GUI. 4, 5 and 13 never cross the router: they are put straight into
// the application context's GUI inbox.
enum GUI_NOTIFY_CODE : int32_t
{
    NOTIFY_LOGIN_STATE = 1,
    NOTIFY_DEVICE_ALARM = 2,
    NOTIFY_OPEN_VIDEO_RESULT = 3,
    NOTIFY_ALARM_LINK_JOB = 4,
    NOTIFY_ALARM_NOTICE = 5,
    NOTIFY_STREAM_CLOSED = 6,
    NOTIFY_PLAYBACK_EVENT = 7,
    NOTIFY_CHANNEL_COUNT = 8,
    NOTIFY_LAN_SEARCH_DONE = 9,
    NOTIFY_LOCAL_RECORD_STOPPED = 10,
    NOTIFY_DISK_SPACE_LOW = 11,
    NOTIFY_VOLUME = 12,
    NOTIFY_NEED_DECODE_PASSWORD = 13,
    NOTIFY_CAPTURE_RESULT = 14,
    NOTIFY_COLOR_VALUES = 15,
};

// Code ranges by which the router picks the module of a record the GUI posts.
struct BUS_CODE_RANGE
{
    int32_t First;
    int32_t Last;
    MODULE_ID Module;
};

constexpr BUS_CODE_RANGE BUS_CODE_RANGES[] = {
    {152, 199, MODULE_REALPLAY},
    {202, 249, MODULE_LOGIN},
    {252, 349, MODULE_CONFIGURE},
    {352, 399, MODULE_TALK},
    {402, 499, MODULE_PLAYBACK},
};

// The module that serves a code; MODULE_LOGIC for a code outside every range.
constexpr MODULE_ID ModuleForCode(int32_t code)
{
    for (const BUS_CODE_RANGE& range : BUS_CODE_RANGES) {
        if (code >= range.First && code <= range.Last)
            return range.Module;
    }
    return MODULE_LOGIC;
}
