#pragma once
// Where a reply or notification addressed to the GUI goes: a pure mapping from the record's kind,
// code and sub-type to the receiver that owns it. The hub looks the receiver up; a receiver that
// is not set (a page not built yet) drops the record.

namespace hub {

enum class Receiver {
    None,                // dropped
    RealPlayHandle,      // replies: OnCommandResult; notifications: OnNotify
    ConfigureHandle,     // OnCommandResult
    AlarmHandle,         // PushAlarm
    MonitorOptionPtz,    // live panel: OnPtzReply
    MonitorOptionDevice, // live panel: OnDeviceMessage
    RemoteConfigGet,     // remote-configuration page: OnGetConfigResult
    RemoteConfigSet,     // remote-configuration page: OnSetConfigResult
    DevicePageChange,    // device page: ChangeDevInfoResult
    DevicePageOverNet,   // device page: ChangeOverNetDevInfoResult
    DevicePageSearch,    // device page: SearchResult
    PlaybackReply,       // playback window: OnPlaybackReply
    PlaybackEvent,       // playback window: OnPlaybackEvent
    OperationLog,        // main window: InsertOperateInfo
    AlarmNotice,         // main window: InsertAlarmInfo
    SaveDevice,          // data center: SaveDevice
    Volume,              // main window: volume of the current live window
    DecodePassword,      // main window / playback window: window message
};

inline constexpr int kKindRequest = 0;
inline constexpr int kKindReply = 1;
inline constexpr int kKindNotification = 2;

// Notification 5 with this sub-type is an operation-log line; any other is an alarm line.
inline constexpr int kOperationLogSubType = 10;
// Window numbers from here on belong to the playback window.
inline constexpr int kFirstPlaybackWindow = 64;
// The request the drain thread posts for every running manual recording.
inline constexpr int kStopLocalRecordCode = 158;

// Replies are routed by code only (after their parked request was found).
Receiver RouteReply(int code);
// Notifications by code and, for code 5, sub-type.
Receiver RouteNotification(int code, int subType);
// Any record by kind; requests and unknown kinds go nowhere.
Receiver RouteResult(int kind, int code, int subType);

}  // namespace hub
