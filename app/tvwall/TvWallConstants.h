#pragma once
// The numbers and texts the TV wall's layout, canvas and decoder page are fixed to; tests use
// the same names.
#include <QSize>

namespace tvwall {

// The canvas grid: cells of 20 pixels; a drawn monitor spans at least 4 x 4 cells.
inline constexpr int kGridStep = 20;
inline constexpr int kMinMonitorCells = 4;

// The wall frame's size before a layout is loaded.
inline constexpr int kDefaultWallWidth = 800;
inline constexpr int kDefaultWallHeight = 600;

// Size handles of a resizable frame: squares of 10 pixels centred on the frame's edges.
inline constexpr int kHandleSize = 10;
inline constexpr int kHandleHidden = 0;
inline constexpr int kHandleActive = 2;

// The device kind of a decoder; a decoder's outputs and each output's tour entries.
inline constexpr int kDecoderDevType = 4;
inline constexpr int kMaxDecoderOutputs = 32;
inline constexpr int kMaxTourEntries = 32;
// A decoder is online in this login state.
inline constexpr int kDeviceOnline = 2;

// Screens per monitor.
inline constexpr int kOneScreen = 1;
inline constexpr int kFourScreens = 4;
inline constexpr int kScreenLabels = 4;

// The monitor's title bar height and its buttons' side.
inline constexpr int kTitleBarHeight = 23;
inline constexpr int kTitleButtonSide = 21;
inline constexpr int kLabelHint = 30;

// Decode policy values run from -2; the combo box's index is the value + 2.
inline constexpr int kDecodePolicyOffset = 2;

// The layout file in the user folder.
inline constexpr const char* kLayoutFileName = "TVWall.xml";

// Results of reading a layout.
inline constexpr int kLayoutOk = 0;
inline constexpr int kLayoutNoWall = -1;
inline constexpr int kLayoutMissingAttribute = -401;

}  // namespace tvwall
