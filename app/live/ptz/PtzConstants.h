#pragma once
// The fixed numbers of the PTZ panel and its set-up dialogs: command numbers of the buttons,
// request codes, value ranges and the protocol kinds that change what the panel offers.
#include "app/core/records/ProtocolIds.h"

namespace ptz {

// Command numbers the panel's buttons carry (the live-view handle turns them into requests).
inline constexpr int kCmdUp = 0;
inline constexpr int kCmdDown = 1;
inline constexpr int kCmdLeft = 2;
inline constexpr int kCmdRight = 3;
inline constexpr int kCmdZoomIn = 4;
inline constexpr int kCmdZoomOut = 5;
inline constexpr int kCmdFocusNear = 6;
inline constexpr int kCmdFocusFar = 7;
inline constexpr int kCmdIrisOpen = 8;
inline constexpr int kCmdIrisClose = 9;
inline constexpr int kCmdGotoPreset = 11;
inline constexpr int kCmdCruise = 14;
inline constexpr int kCmdWiper = 15;
inline constexpr int kCmdLight = 16;
inline constexpr int kCmdUpLeft = 32;
inline constexpr int kCmdUpRight = 33;
inline constexpr int kCmdDownLeft = 34;
inline constexpr int kCmdDownRight = 35;
inline constexpr int kCmdCentre = 40;
inline constexpr int kCmdCentreStop = 41;
inline constexpr int kCmdSetLeftLimit = 42;
inline constexpr int kCmdSetRightLimit = 43;
inline constexpr int kCmdScan = 44;
inline constexpr int kCmdScanStop = 45;
inline constexpr int kCmdPatternStartSet = 46;
inline constexpr int kCmdPatternStopSet = 47;
inline constexpr int kCmdPattern = 48;
inline constexpr int kCmdPatternStop = 49;

// Request codes of the configuration module.
inline constexpr int kReqGetPresets = 252;
inline constexpr int kReqSetPreset = 253;
inline constexpr int kReqDeletePreset = 254;
inline constexpr int kReqGetCruises = 255;
inline constexpr int kReqAddCruisePoint = 256;
inline constexpr int kReqDeleteCruisePoint = 257;
inline constexpr int kReqClearCruise = 258;
inline constexpr int kReqDirection = 259;
inline constexpr int kReqLens = 260;
inline constexpr int kReqRun = 261;

// Stored run modes of a channel (PTZ_STATE.Activity).
inline constexpr int kModeNone = 0;
inline constexpr int kModeScan = 1;
inline constexpr int kModePattern = 2;
inline constexpr int kModeCruise = 3;
inline constexpr int kModeCentre = 4;

// Protocol kinds (DEVICE_INFO.DevFac) the panel tells apart, besides ONVIF and KD: the one whose
// cruises show four detail columns, and the one whose cruises drop only their last point.
inline constexpr int kProtocolCruiseDetail4 = protocol::kHik;
inline constexpr int kProtocolLastPointOnly = protocol::kTek;

// Value ranges.
inline constexpr int kSpeedMin = 1;
inline constexpr int kSpeedMax = 15;
inline constexpr int kDefaultSpeed = 8;
inline constexpr int kPresetMin = 1;
inline constexpr int kPresetMax = 255;
inline constexpr int kPanelCruiseMax = 64;
inline constexpr int kDialogCruiseMax = 8;
inline constexpr int kMaxCruisePoints = 64;
inline constexpr int kDialogDefaultSpeed = 5;
inline constexpr int kDialogDefaultStay = 10;
inline constexpr int kStayMax = 255;
// The other-family dialog always sets presets with these.
inline constexpr int kExPresetSpeed = 5;
inline constexpr int kExPresetStay = 5;
// A preset name field holds this many bytes of UTF-8 before its terminating zero.
inline constexpr int kPresetNameBytes = 31;
// A cruise-row point index that means "every row of the preset".
inline constexpr int kAllPoints = -1;

// Label text of the set-up dialogs, readable on their light frame.
inline constexpr char kSetupLabelStyle[] = "QLabel{color:rgb(40,40,40);}";

// Texts (language keys).
inline constexpr char kLastPointOnlyTip[] = "Tip.Error,You can only delete the last point!";
inline constexpr char kPromptTitle[] = "Prompt";

}  // namespace ptz
