#pragma once
// The fixed numbers of the live view: the grid, the streams and open modes a double click uses,
// and the node types of the device tree.
namespace live {

inline constexpr int kLiveCellCount = 64;
inline constexpr int kInitialShownCells = 4;
// Grid sizes the display offers, smallest first.
inline constexpr int kGridSizes[] = {1, 4, 9, 16, 25, 36, 49, 64};

inline constexpr int kMainStream = 1;
inline constexpr int kSubStream = 2;
inline constexpr int kOpenByUser = 1;
inline constexpr int kTourOpenMode = 3;
// A window record's state while it shows live video.
inline constexpr int kLiveState = 1;

// Texts of the display's questions and snapshot names (language keys).
inline constexpr char kStopRecordQuestion[] = "Tip.This operation will stop local record,continue or not?";
inline constexpr char kTourQuestion[] =
    "Tip.The window is polling now,the operation will stop polling until you close the window again,continue or not?";
inline constexpr char kChannelWord[] = "Dev.Channel";
inline constexpr char kConnectingMessage[] = "Tip.Connecting device now";
// The window kind the relays name for live cells.
inline constexpr int kLiveWindowKind = 0;

// Node types of the live device tree, kept in the node record under item data role 33.
inline constexpr int kNodeGroup = 0;
inline constexpr int kNodeDevice = 1;
inline constexpr int kNodeChannel = 2;
inline constexpr int kNodeAlarmOut = 3;
inline constexpr int kNodeVideoGroup = 4;
inline constexpr int kNodeVideoChannel = 5;

// Codes of the device tree's context menu entries.
inline constexpr int kMenuRemoteConfig = 300;
inline constexpr int kMenuSyncTime = 301;
inline constexpr int kMenuTalk = 302;
inline constexpr int kMenuRefreshNames = 303;
inline constexpr int kMenuMainStream = 305;
inline constexpr int kMenuSubStream = 306;
inline constexpr int kMenuOpenAllMain = 307;
inline constexpr int kMenuOpenAllSub = 308;
inline constexpr int kMenuCloseAll = 309;
inline constexpr int kMenuGroupOpenMain = 312;
inline constexpr int kMenuGroupOpenSub = 313;
inline constexpr int kMenuDeleteVideoChannel = 316;
inline constexpr int kMenuDeleteVideoGroup = 317;
// The audio type of a talk started from the tree.
inline constexpr int kTalkAudioType = 2;
// Codes the tree's handler knows though no menu offers them.
inline constexpr int kMenuChannelNames = 304;
inline constexpr int kMenuLogout = 311;
inline constexpr int kMenuGroupCloseAll = 314;
inline constexpr int kMenuGroupSyncTime = 315;

// Codes of a live window's context menu.
inline constexpr int kWndMenuPtz = 2;
inline constexpr int kWndMenuRegion = 3;
inline constexpr int kWndMenuClose = 4;
inline constexpr int kWndMenuCloseAll = 5;
inline constexpr int kWndMenuRecord = 6;
inline constexpr int kWndMenuVideoGroup = 7;

// Mouse modes of a live window record.
inline constexpr int kMouseModeReset = -1;
inline constexpr int kMouseModeNormal = 0;
inline constexpr int kMouseModePtz = 1;
inline constexpr int kMouseModeRegion = 2;
// The PTZ code for a grid direction the display does not know.
inline constexpr int kNoPtzCode = 255;
// The user right to steer cameras (bit of the user's rights).
inline constexpr int kRightPtz = 2;

// Messages of local recordings that cannot start.
inline constexpr char kNoFolderMessage[] = "Tip.The directory is not exist!";
inline constexpr char kNoSpaceMessage[] = "Tip.There is no enough disk space!";
inline constexpr char kEmptyGroupNameMessage[] = "Tip.Group name should not be empty!";
inline constexpr char kDeviceManageTitle[] = "Dev.Dev manage";

// Tree icon kinds and states of the skin's icon table (state 0 online, 1 offline or idle).
inline constexpr int kIconKindGroup = 0;
inline constexpr int kIconKindDevice = 1;
inline constexpr int kIconKindChannel = 2;
inline constexpr int kIconKindCamera = 3;
inline constexpr int kIconKindAlarmOut = 4;
inline constexpr int kIconOnline = 0;   // device online, alarm output active
inline constexpr int kIconIdle = 1;     // device offline, channel idle
inline constexpr int kIconPlaying = 2;
// Device types shown as one camera, and the protocol whose devices report alarm outputs.
inline constexpr int kCameraTypeA = 2;
inline constexpr int kCameraTypeB = 3;
// Texts of the tree.
inline constexpr char kAlarmOutWord[] = "Dev.Alarm output Channel";
inline constexpr char kGetParamError[] = "Config.tip.Get param error!";
inline constexpr char kSetParamError[] = "Config.tip.Set param error!";

}  // namespace live
