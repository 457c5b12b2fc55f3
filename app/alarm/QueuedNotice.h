#pragma once
// A notice on its way from the main window's dispatch thread to the alarm widgets, which take
// the notices of one wake of the GUI thread together, oldest first.
#include <QString>

#include <vector>

namespace alarms {

struct QUEUED_NOTICE {
    long id = 0;        // the pooled notice item
    bool alarm = true;  // an alarm, else an operation line with its text
    QString text;
};

using NOTICE_BATCH = std::vector<QUEUED_NOTICE>;

}  // namespace alarms
