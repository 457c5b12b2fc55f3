/*
 * Decides on each timer tick whether the day's time check is due and, if so, posts one clock-sync
 * notification per logged-in device.
 */
#include "app/mainwnd/preview/DailyTimeCheck.h"

#include "app/core/DataCenter.h"
#include "app/mainwnd/preview/PreviewConstants.h"
#include "platform/DebugOutput.h"

#include <vector>

namespace preview {

bool TimeCheckDue(int bits, const QTime& checkTime, const QDateTime& now)
{
    if ((bits & 1) == 0 || !checkTime.isValid())
        return false;
    const int weekday = now.date().dayOfWeek();
    // Qt numbers Monday 1 to Sunday 7, so the weekday is its own bit number: bits = 9 sets the
    // switch and bit 3, Wednesday.
    if ((bits & (1 << weekday)) == 0)
        return false;
    const int late = checkTime.secsTo(now.time());
    // A check time of 08:00:00 is due from 08:00:00 through 08:00:04.
    return late >= 0 && late < kCheckWindowSecs;
}

CDailyTimeCheck::CDailyTimeCheck(Clock clock, Post post) : m_clock(std::move(clock)), m_post(std::move(post)) {}

int CDailyTimeCheck::Tick(int bits, const QTime& checkTime, CDataCenter& center)
{
    const QDateTime now = m_clock();
    if (now.date() == m_lastRun || !TimeCheckDue(bits, checkTime, now))
        return 0;
    // The date is used up even when no device is logged in; one that logs in seconds later waits
    // for the next selected day.
    m_lastRun = now.date();
    std::vector<int> loggedIn;
    for (DEVICE_INFO* device = center.FirstDevice(); device != nullptr; device = center.NextDevice()) {
        if (device->LoginHandle != 0)
            loggedIn.push_back(device->ID);
        device->Release();
    }
    for (int id : loggedIn) {
        platform::DebugOutput(kTimeCheckedLine);
        COMMAND_MSG msg{};
        msg.Code = CMD_SYNC_TIME;
        msg.Kind = MSG_KIND_NOTIFY;
        msg.DeviceID = id;
        m_post(&msg);
    }
    return static_cast<int>(loggedIn.size());
}

}  // namespace preview
