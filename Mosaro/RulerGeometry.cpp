/*
 * Computes ruler positions in whole pixels, with no widget involved. Ticks and thumb places come
 * from integer divisions that drop the remainder, and empty or too small inputs get a fixed answer
 * before any division.
 */
#include "Mosaro/RulerGeometry.h"

#include "Mosaro/MosaroConstants.h"

namespace mosaro {

RulerKind RulerKindOf(int kind)
{
    if (kind == kHourRuler)
        return {60, 17, 14, 5, 8};
    return {24, 17, 17, 1, 10};
}

QList<int> RulerTicks(int width, int divisions)
{
    QList<int> ticks;
    if (divisions <= 0)
        return ticks;
    // The step is truncated: 24 divisions in a width of 790 give 758 / 24 = 31, so the last tick
    // is at 16 + 744 = 760, short of the right margin.
    const int step = (width - 2 * kRulerMargin) / divisions;
    for (int i = 0; i <= divisions; ++i)
        ticks << kRulerMargin + i * step;
    return ticks;
}

int ValueFromThumbX(int x, int minimumX, int range, int d)
{
    if (d <= 0)
        return 0;
    // Multiplied in 64 bits to avoid overflow, then truncated: an offset of 100 with range 24 and
    // d 768 gives 3, and ThumbXFromValue puts 3 back at offset 96.
    return int(qint64(x - minimumX) * range / d);
}

int ThumbXFromValue(int value, int minimumX, int range, int d)
{
    if (range <= 0)
        return minimumX;
    return int(qint64(d) * value / range) + minimumX;
}

QList<ColourRun> ColourRuns(const quint32* colours, int count, int width)
{
    QList<ColourRun> runs;
    if (!colours || count <= 0)
        return runs;
    int start = 0;
    quint32 colour = colours[0] & 0xFFFFFFu;
    int previousRight = 0;
    for (int i = 0; i < count; ++i) {
        const quint32 current = colours[i] & 0xFFFFFFu;
        if (current == colour && i != count - 1)
            continue;
        int x0 = int(qint64(width) * start / count);
        int x1 = int(qint64(width) * (i + 1) / count);
        // With more colours than pixels a run may end no further right than the one before; it is
        // then dropped.
        if (runs.isEmpty() || x1 > previousRight) {
            // Both ends of a run are painted, so the next one must start a pixel after the
            // previous right end.
            if (x0 <= previousRight)
                x0 = previousRight + 1;
            if (x1 <= x0)
                x1 = x0 + 1;
            previousRight = x1;
            runs.append({x0, x1, colour});
        }
        start = i + 1;
        colour = current;
    }
    return runs;
}

QList<int> ProgressEndLabels(int minimum, int maximum)
{
    const int valueStep = (maximum - minimum) / kProgressDivisions;
    return {0, kProgressDivisions * valueStep};
}

}  // namespace mosaro
