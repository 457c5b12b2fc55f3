#pragma once
// Small maps between adapter error codes, stream events, alarm kinds and capture reasons.

// Adapter error of opening live video -> the open-video result code shown to the user.
void MapOpenVideoError(int adapterError, int* result);
// Live-stream event -> -1 for events 1 to 6, -2 for every other one.
void StreamEventToResult(int eventCode, int* result);
// Alarm kind (0 sensor, 1 motion, 2 video blind, 3 video loss) -> capture reason. Other kinds leave
// `reason` unchanged.
void AlarmTypeToCaptureReason(int alarmType, int* reason, bool causedByAlarm);
// Capture reason -> alarm kind; unknown reasons leave `alarmType` unchanged.
void CaptureReasonToAlarmType(int reason, int* alarmType);
