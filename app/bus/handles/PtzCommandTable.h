#pragma once
// Which record a PTZ button press becomes: a pure function of the command, the stop flag, the
// speed and what the PTZ panel and the channel's PTZ state hold.
#include "app/core/records/BusRecords.h"

struct PTZ_PRESS {
    int command = 0;
    int stop = 0;
    int speed = 0;       // already resolved (0 replaced by the panel's speed)
    int preset = 0;      // the panel's preset number
    int cruise = 0;      // the panel's cruise number
    bool hasState = false;
    int activity = 0;    // the channel's PTZ mode when it has a state
};

// Fills Code, SubType, Param1 and Param6 of `out` (other fields untouched); false when the press
// sends nothing.
bool BuildPtzCommand(const PTZ_PRESS& press, COMMAND_MSG* out);
