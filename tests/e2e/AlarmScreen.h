#pragma once
// What the alarm rows read off the screen while they wait: small areas grabbed through an X
// connection of their own, fast enough to poll every few milliseconds, the notice bar's rolling
// text, and the top row of the information dialog's table.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>

#include <cstdint>

namespace e2e {

class ScreenArea {
public:
    // On the display of DISPLAY.
    ScreenArea();
    ~ScreenArea();
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    // The area's pixels; a null picture when the server refuses.
    QImage Grab(const QRect& area);

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
};

// The picture of a line of text in `strip`: the ink's rows, column by column, from its first
// column to its last (ink: pixels unlike the strip's most common colour). Empty when the strip
// holds no ink, or when the ink comes near its left or right edge (a text coming in or going out,
// part of it still beyond the edge).
QByteArray WholeTextPicture(const QImage& strip);

// The notice bar's rolling text: one notice a pass, scrolled in from the right, with a blank rest
// between passes. A notice that comes during a pass or a rest rolls in the next pass.
class NoticeBarWatch {
public:
    NoticeBarWatch(ScreenArea& screen, const QRect& strip) : m_screen(screen), m_strip(strip) {}
    // The whole text of the first pass that begins from now on: after a notice came, the newest
    // notice. Empty at the deadline.
    QByteArray NextPassText(int deadlineMs);

private:
    ScreenArea& m_screen;
    QRect m_strip;
};

// Waits until `area` no longer shows `before`; the milliseconds `since` has run then, -1 when
// it has run `deadlineMs` first.
double WaitForChange(ScreenArea& screen, const QRect& area, const QImage& before, const QElapsedTimer& since,
                     int deadlineMs);

}  // namespace e2e
