/*
 * Translates codes by fixed rules, writing through a pointer that must not be null. The first two
 * maps write a result for every code, while the two alarm maps leave the target's earlier value
 * when they do not know the code.
 */
#include "app/core/util/CodeMaps.h"

void MapOpenVideoError(int adapterError, int* result)
{
    switch (adapterError) {
    case 0: *result = 0; break;
    case -11204: *result = -13; break;
    case -11202: *result = -12; break;
    case -11200: *result = -11; break;
    case -10005: *result = -5; break;
    default: *result = -1; break;
    }
}

void StreamEventToResult(int eventCode, int* result)
{
    *result = (eventCode >= 1 && eventCode <= 6) ? -1 : -2;
}

void AlarmTypeToCaptureReason(int alarmType, int* reason, bool causedByAlarm)
{
    if (causedByAlarm) {
        // Indexed by alarm kind and not ascending: kind 2 gives 16, kind 3 gives 15.
        static const int kByAlarm[] = {11, 12, 16, 15};
        if (alarmType >= 0 && alarmType <= 3)
            *reason = kByAlarm[alarmType];
    } else if (alarmType == 0) {
        *reason = 1;
    } else if (alarmType == 1) {
        *reason = 2;
    }
}

void CaptureReasonToAlarmType(int reason, int* alarmType)
{
    // Both reasons of a kind lead back to it, so whether an alarm caused the capture is lost here.
    switch (reason) {
    case 1:
    case 11: *alarmType = 0; break;
    case 2:
    case 12: *alarmType = 1; break;
    case 16: *alarmType = 2; break;
    case 15: *alarmType = 3; break;
    default: break;
    }
}
