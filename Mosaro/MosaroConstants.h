#pragma once
// The numbers that fix the look and behaviour of the video-window library, shared with its tests.
#include <QtGlobal>

namespace mosaro {

// Skin: built-in values used while OEMStyle.conf lacks a key.
constexpr int kDefaultBarPlace = 0;
constexpr int kDefaultBarHeight = 28;
constexpr int kDefaultContentSpace = 0;
constexpr int kDefaultStopButtonHeight = 25;
constexpr int kDefaultStopButtonMaxWidth = 75;
constexpr int kDefaultStopButtonMinWidth = 75;
constexpr int kDefaultCountButtonHeight = 25;
constexpr int kDefaultCountButtonWidth = 41;
constexpr int kDefaultFlushGray = 249;  // red, green and blue of the flush colour
constexpr const char kOemMorvik[] = "OEM_Morvik";

// Cells.
constexpr int kTitleBarHeight = 12;
constexpr int kTitleMarginLeft = 3;
constexpr int kTitleMarginRight = 3;
constexpr int kTitleButtonMaxSize = 18;
constexpr int kPlaybackCellWidth = 300;
constexpr int kPlaybackCellHeight = 400;
constexpr int kMessageHeightDivisor = 8;  // message font pixel size = surface height / 8
constexpr int kFrameViewOffset = 2;       // frames and the background are drawn at (2, 2)

// Mouse layer.
constexpr int kDeadZoneDivisor = 5;
constexpr int kRegionTimerMs = 10;
constexpr int kWheelZoomInTimerMs = 10;
constexpr int kWheelZoomOutTimerMs = 1000;
constexpr qint64 kWheelQuietMs = 10;  // a wheel zoom stops once the wheel was quiet this long
constexpr int kFrameLineWidth = 2;
constexpr int kDragCursorCode = 11;  // picture "window_Drag"
constexpr int kDropCursorCode = 12;  // pointing hand

// The file-end message: the type of the X11 client message sent to a surface's window.
constexpr quint32 kFileEndMessage = 0x2B10;

}  // namespace mosaro
