#pragma once
// The arithmetic of the rulers under the playback toolbar: tick places, thumb position and value,
// and the runs of equal colour a colour bar paints. Plain functions, so they are tested alone.
#include <QList>
#include <QtGlobal>

namespace mosaro {

// What differs between the day ruler (kind 0) and the hour ruler (kind 1).
struct RulerKind {
    int divisions;
    int tickFromY;
    int majorTickFromY;  // every fifth tick of the hour ruler reaches higher
    int labelEvery;      // a number over every n-th tick
    int depth;           // lower rule at ruler top + depth; the colour bar is depth - 2 high
};

constexpr int kDayRuler = 0;
constexpr int kHourRuler = 1;

RulerKind RulerKindOf(int kind);

// x of every tick of a ruler `width` wide: 16, 16 + step, ... with step = (width - 32) / divisions.
QList<int> RulerTicks(int width, int divisions);

// The value under a thumb whose left edge is at x; d is the usable width of the ruler. A ruler too
// narrow for its ticks (d <= 0) gives 0 rather than dividing by zero.
int ValueFromThumbX(int x, int minimumX, int range, int d);
// The left edge of the thumb for a value.
int ThumbXFromValue(int value, int minimumX, int range, int d);

// One painted run of a colour bar: the rectangle from x0 to x1 (both included), RGB colour.
struct ColourRun {
    int x0;
    int x1;
    quint32 rgb;
};

// The runs a bar `width` wide paints for `count` colours (alpha ignored); runs never overlap.
QList<ColourRun> ColourRuns(const quint32* colours, int count, int width);

// The two numbers written over the ends of the progress ruler for a range.
QList<int> ProgressEndLabels(int minimum, int maximum);

}  // namespace mosaro
