#pragma once
// Numbers of the real-time video module that code and tests share.
#include <cstdint>

namespace realplay {

// Open modes of a live window and the open-mode mask bit each sets (bit = 1 << (mode - 1)).
constexpr int kOpenModeLive = 1;
constexpr int kOpenModeAlarm = 2;
constexpr int kOpenModeTour = 3;
// A tour may show a channel any number of times, so its bit never blocks an open.
constexpr int kTourModeBit = 4;

// Stream types of an open.
constexpr int kMainStream = 1;
constexpr int kSubStream = 2;

// Results of an open (notification 3) and of the requests.
constexpr int kResultOk = 0;
constexpr int kResultFailed = -1;
constexpr int kResultOffline = -3;
constexpr int kResultAdapterError5 = -5;
constexpr int kResultUnknownDevice = -7;
constexpr int kResultAdapterError11 = -11;
constexpr int kResultAdapterError12 = -12;
constexpr int kResultAdapterError13 = -13;
constexpr int kResultModeShown = -14;

// Adapter errors of a refused live stream and the open results they give.
struct OpenErrorMap {
    int error;
    int result;
};
constexpr OpenErrorMap kOpenErrors[] = {
    {-10009, kResultFailed},         {-11204, kResultAdapterError13}, {-11202, kResultAdapterError12},
    {-11200, kResultAdapterError11}, {-10005, kResultAdapterError5},
};

// Reasons of notification 10.
constexpr int kRecordStopRequested = 0;
constexpr int kRecordStopRotation = 1;
constexpr int kRecordStopDiskFull = 2;
constexpr int kRecordStopReleased = 3;

// Results of notification 6: a stream closed by an event.
constexpr int kStreamEventClosed = -1;     // events 1 to 6
constexpr int kStreamEventLost = -2;       // events 0 and 8
constexpr int kStreamEventIgnored = 7;
constexpr int kStreamEventLast = 8;
// The stream-event thread handles at most one event per pass, one pass per second.
constexpr unsigned long kStreamEventPassMs = 1000;

// The disk-check thread looks at the manual-record disk this often; at most this many whole
// MiB free counts as low; a pack interval of 0 minutes means this many.
constexpr unsigned long kDiskCheckPassMs = 5000;
constexpr uint64_t kLowDiskMiB = 1;
constexpr uint64_t kBytesPerMiB = 1048576;
constexpr int kDefaultPackMinutes = 30;

// Capture reasons and the language keys of their file-name prefixes.
constexpr int kCaptureManual = 14;
constexpr const char* kManualCapturePrefix = "[RealCapture]";
constexpr const char* kMotionKey = "Alarm.Motion";
constexpr const char* kShelterKey = "Alarm.Shelter";
constexpr const char* kLostKey = "Alarm.Lost";
constexpr const char* kSensorKey = "Alarm.AlarmSensor";
constexpr const char* kCaptureStampFormat = "yyyyMMdd_HHmmss";
// The capture-format setting: 0 JPEG, any other value BMP.
constexpr int kCaptureFormatJpeg = 0;

// Values read back when no stream answers.
constexpr int kUnknownColor = 64;
constexpr int kUnknownVolume = 0;

}  // namespace realplay
