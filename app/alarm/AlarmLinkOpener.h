#pragma once
// The video side of alarm linkage, apart from the pop-up's widgets: for each policy of a starting
// alarm's rule it opens the camera in its alarm window (or parks the open until the device has
// logged in), turns it to its preset, links it to a decoder output and asks for snapshots; a
// close pass ends windows whose stay time has run out. Runs on the dispatch thread (opens) and
// the GUI thread (close pass, stop button); the nine window records are changed only under the
// application context's window lock.
#include "app/core/records/AppRecords.h"
#include "app/core/records/BusRecords.h"

#include <QString>

#include <cstdint>
#include <functional>

class CAppContext;
class CDataCenter;
struct ALARM_LINK_POLICY;

// What the opener reaches outside itself; an unset member drops that effect.
struct ALARM_LINK_SEAMS {
    std::function<int(COMMAND_MSG* msg)> post;           // the hub's PostCommand
    std::function<int(const COMMAND_MSG& open)> park;    // the live-video handle's SaveContext
    std::function<void(int devId, int channel, int decoder, int output)> linkDecoder;
    std::function<void()> startRecycle;                  // frees disk space before snapshots
    std::function<void(int alarmType)> playSound;        // queued to the GUI thread
    std::function<int64_t()> now;                        // seconds since 1970
};

class CAlarmLinkOpener {
public:
    CAlarmLinkOpener(CAppContext& context, CDataCenter& center, ALARM_LINK_SEAMS seams);

    // 0 done, -1 without a rule or when the alarm's device is unknown. The rule stays the job's.
    int OpenAlarmLinkVideo(const ALARM_LINK_JOB& job);
    int OpenLinkPolicyVideo(const ALARM_LINK_POLICY& policy, int window, bool snapshot, int alarmType);
    int OpenWndVideo(int devId, int channel, int stay, int window, bool snapshot, const QString& text, int reason);
    int CaptureAlarmPicture(const ALARM_LINK_POLICY& policy, int alarmType);
    int CloseAlarmLinkVideoInside(int window);
    // Closes each counting window whose stay time has passed.
    void CloseExpired();
    // Closes every counting window (the pop-up's end).
    void CloseCounting();

private:
    int64_t Now() const;
    void Post(COMMAND_MSG& msg);

    CAppContext& m_context;
    CDataCenter& m_center;
    ALARM_LINK_SEAMS m_seams;
};
