/*
 * Turns a button press into the fields of a PTZ command. Directions and lens commands go out with
 * speed and stop flag, while the rest share one code and are told apart by SubType. Code is
 * already written when a press is turned down, so `out` must not be used after false.
 */
#include "app/bus/handles/PtzCommandTable.h"

namespace {

// Start/stop pairs: pressing the start button while the activity runs sends its stop command.
struct PtzPair {
    int start;
    int stop;
    int runningMode;
};
// With activity 1, a press of 44 sends 45; with any other activity, or no known state, it sends
// 44.
constexpr PtzPair kPairs[] = {{40, 41, 4}, {44, 45, 1}, {48, 49, 2}};

bool IsDirection(int c) { return (c >= 0 && c <= 3) || (c >= 32 && c <= 35); }
bool IsLens(int c) { return c >= 4 && c <= 9; }
bool IsPlainOther(int c)
{
    return c == 42 || c == 43 || c == 45 || c == 46 || c == 47 || c == 49 || c == 53 || c == 54;
}

}  // namespace

bool BuildPtzCommand(const PTZ_PRESS& press, COMMAND_MSG* out)
{
    const int c = press.command;
    if (IsDirection(c) || IsLens(c)) {
        out->Code = IsDirection(c) ? CMD_PTZ_DIRECTION : CMD_PTZ_LENS;
        out->SubType = c;
        out->Param1 = press.speed;
        out->Param6 = press.stop;
        return true;
    }
    out->Code = CMD_PTZ_OTHER;
    for (const PtzPair& pair : kPairs) {
        if (c == pair.start) {
            const bool running = press.hasState && press.activity == pair.runningMode;
            out->SubType = running ? pair.stop : pair.start;
            // The auto-scan pair carries no speed; the others a fixed 1.
            out->Param1 = c == 40 ? 0 : 1;
            return true;
        }
    }
    switch (c) {
    case 11:
        // A preset acts on the press, so the release sends nothing.
        if (press.stop != 0)
            return false;
        out->SubType = 11;
        out->Param1 = press.preset;
        return true;
    case 14:
        out->SubType = 14;
        out->Param1 = press.cruise;
        out->Param6 = press.stop;
        return true;
    case 15:
    case 16:
        // Both buttons share 53 for press and 54 for release; Param1 tells which of the two it
        // was.
        out->SubType = press.stop != 0 ? 54 : 53;
        out->Param1 = c == 15 ? 1 : 2;
        return true;
    default:
        break;
    }
    if (IsPlainOther(c)) {
        out->SubType = c;
        out->Param1 = 1;
        return true;
    }
    return false;
}
