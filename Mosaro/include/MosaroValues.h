#pragma once
// Values shared by the video-window library and the program: grid kinds, cell and toolbar
// buttons, playback views, cell text kinds, speed codes, mouse PTZ commands and cell mouse modes.
#include <QMetaType>

enum _WND_TYPE {
    WND_TYPE_LIVE = 0,
    WND_TYPE_ALARM = 1,
    WND_TYPE_PLAYBACK = 2,
};

enum Btn_type_EX {
    BTN_STOP = 0,
    BTN_RECORD = 1,
    BTN_STOP_ALL_RECORD = 2,
    BTN_SNAPSHOT = 3,
    BTN_AUDIO = 4,
    BTN_OPEN = 5,
    BTN_PLAY_PAUSE = 6,
    BTN_FAST = 7,
    BTN_SLOW = 8,
    BTN_CONFIG = 9,
    BTN_SWITCH_BAR = 10,
    BTN_PLAYBACK_4 = 11,
    BTN_PLAYBACK_8 = 12,
};

enum PlaybackViewType {
    VIEW_PROGRESS_SLIDER = 0,
    VIEW_TIME_SLIDER = 1,
};

// Value 2 is not used.
enum WndMessage_type {
    MSG_SPEED = 1,
    MSG_TITLE = 3,
    MSG_STATUS = 4,
    MSG_MESSAGE = 5,
};

// Playback speed codes of SetSpeedInfo; 0 and 1024 both mean normal speed.
enum PlaybackSpeed_code {
    SPEED_NORMAL_0 = 0,
    SPEED_1_8 = 128,
    SPEED_1_4 = 256,
    SPEED_1_2 = 512,
    SPEED_1 = 1024,
    SPEED_2 = 2048,
    SPEED_4 = 4096,
    SPEED_8 = 8192,
};

// Command argument of sig_SendPtzCommand; its type argument is 0 to start, 1 to stop.
enum PtzMouse_type {
    PTZ_NONE = 0,
    PTZ_UP = 1,
    PTZ_DOWN = 2,
    PTZ_LEFT = 3,
    PTZ_RIGHT = 4,
    PTZ_LEFT_UP = 5,
    PTZ_LEFT_DOWN = 6,
    PTZ_RIGHT_UP = 7,
    PTZ_RIGHT_DOWN = 8,
    PTZ_ZOOM_IN = 9,
    PTZ_ZOOM_OUT = 10,
};

enum PtzCommand_kind {
    PTZ_START = 0,
    PTZ_STOP = 1,
};

// Mode argument of SetFunctionParam; any other value leaves the mouse layer as it is.
enum CellMouse_mode {
    MOUSE_MODE_NORMAL_NO_DRAG = -1,
    MOUSE_MODE_NORMAL = 0,
    MOUSE_MODE_PTZ = 1,
    MOUSE_MODE_REGION = 2,
};

Q_DECLARE_METATYPE(_WND_TYPE)
Q_DECLARE_METATYPE(Btn_type_EX)
Q_DECLARE_METATYPE(PlaybackViewType)
Q_DECLARE_METATYPE(WndMessage_type)

// Makes the enums that travel in signals usable over queued connections.
inline void RegisterMosaroValueTypes()
{
    qRegisterMetaType<_WND_TYPE>("_WND_TYPE");
    qRegisterMetaType<Btn_type_EX>("Btn_type_EX");
    qRegisterMetaType<PlaybackViewType>("PlaybackViewType");
    qRegisterMetaType<WndMessage_type>("WndMessage_type");
}
