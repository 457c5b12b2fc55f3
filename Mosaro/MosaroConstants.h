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

// Live toolbar.
constexpr int kVolumeMin = 1;
constexpr int kVolumeMax = 10;
constexpr int kVolumeSliderWidth = 100;     // the toolbar's slider is this wide, the pop-up's this high
constexpr int kVoiceMenuMargin = 2;
constexpr int kRecordButtonExtraWidth = 30;  // record all and stop all recording are this much wider
constexpr int kWindowCounts[] = {1, 4, 6, 8, 9, 16};
constexpr int kMoreWindowCounts[] = {25, 36, 49, 64};

// Playback toolbar.
constexpr int kPlaybackBarWidth = 719;
constexpr int kPlaybackBarHeight = 125;
constexpr int kPlaybackBarMinHeight = 30;
constexpr int kPlaybackButtonSize = 27;
constexpr int kPlaybackButtonMinHeight = 23;
constexpr int kPlaybackBandHeight = 85;     // the progress slider or the time line
constexpr int kAudioSliderWidth = 70;
constexpr int kProgressMax = 1000;
constexpr unsigned char kGreyColourByte = 0x80;  // every byte of the table: the whole day grey

// Time line and rulers.
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kRulerMargin = 16;        // the first tick's x; the last lies as far from the right edge
constexpr int kRulerLabelWidth = 35;
constexpr int kRulerLabelHeight = 20;
constexpr int kRulerTop = 20;           // y of the upper rule and the colour bar
constexpr int kTimeLineWidth = 827;
constexpr int kTimeLineHeight = 184;
constexpr int kTimeLineSideMargin = 9;
constexpr int kTimerSliderWidth = 400;
constexpr int kTimerSliderHeight = 20;
constexpr int kProgressDivisions = 20;

// Grid layout modes.
constexpr int kLayoutGrid = 0;
constexpr int kLayoutSingle = 1;
constexpr int kLayoutMaximised = 2;
constexpr int kDefaultCellCount = 64;

}  // namespace mosaro
