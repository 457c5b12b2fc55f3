#pragma once
// Names the library looks up in its skin files: button groups of PicSetting.Conf, icon names of
// group "Mosaro/" and cursor names of group "PTZ/" in IconSetting.Conf.
namespace mosaro {

constexpr const char kPictureFile[] = "PicSetting.Conf";
constexpr const char kIconFile[] = "IconSetting.Conf";
constexpr const char kOemStyleFile[] = "OEMStyle.conf";
constexpr const char kBackgroundPicture[] = "wndBackGround.png";
constexpr const char kThumbPicture[] = "PlaybackThumb.png";

// Window-count buttons of the live toolbar.
constexpr const char* kLiveToolbarGroups[] = {"Mosaro_Wnd1_Chk", "Mosaro_Wnd4_Chk",  "Mosaro_Wnd6_Chk",
                                              "Mosaro_Wnd8_Chk", "Mosaro_Wnd9_Chk", "Mosaro_Wnd16_Chk",
                                              "Mosaro_WndM_Chk"};
constexpr const char kAlarmStopGroup[] = "Mosaro_Alarmstop_Btn";
constexpr const char* kPlaybackToolbarGroups[] = {
    "Mosaro_playpause_Chk", "Mosaro_stop2_Btn", "Mosaro_fast_Btn",   "Mosaro_slow_Btn",   "Mosaro_open_Btn",
    "Mosaro_playshot_Btn",  "Mosaro_save_Chk",  "Mosaro_Switch_bar", "Mosaro_4_PLAYBACK", "Mosaro_8_PLAYBACK"};

constexpr const char* kIconNames[] = {"configIcon", "audio", "unaudio", "record", "unrecord", "stop", "snapshot"};

// Cursor pictures of codes 0-8 (PtzMouse_type), then the drag cursor.
constexpr const char* kPtzCursorNames[] = {"ptzcenter", "ptzup",       "ptzdown",    "ptzleft",      "ptzright",
                                           "ptzleftup", "ptzleftdown", "ptzrightup", "ptzrightdown"};
constexpr const char kDragCursorName[] = "window_Drag";

}  // namespace mosaro
