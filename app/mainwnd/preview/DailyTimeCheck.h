#pragma once
// The daily device time check of the main window's one-second timer: on each selected weekday,
// the first tick within a few seconds after the configured time asks every logged-in device to
// take the computer's clock (code 276, a notification). It fires once per date, so two ticks in
// the same second do not ask twice and a tick that is a little late still asks.
#include "app/core/records/BusRecords.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

class CDataCenter;

namespace preview {

// Bit 0 of `bits` switches the check on, bits 1-7 select Monday to Sunday.
bool TimeCheckDue(int bits, const QTime& checkTime, const QDateTime& now);

class CDailyTimeCheck {
public:
    using Clock = std::function<QDateTime()>;
    using Post = std::function<int(COMMAND_MSG* msg)>;

    CDailyTimeCheck(Clock clock, Post post);

    // One timer tick. Returns the number of devices asked.
    int Tick(int bits, const QTime& checkTime, CDataCenter& center);

private:
    Clock m_clock;
    Post m_post;
    QDate m_lastRun;
};

}  // namespace preview
