/*
 * Grabs small screen rectangles over a separate xcb connection and turns them into answers for
 * polling tests. Ink is judged against the most common colour of each strip, so no theme colour is
 * fixed here. A grab feeds either the exact picture comparison in WaitForChange or the text
 * reduction in WholeTextPicture, which NoticeBarWatch repeats until a whole text stands in view.
 * Failed grabs travel as null pictures, and the waiting loops simply try again until their
 * deadline.
 */
#include "tests/e2e/AlarmScreen.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {

constexpr int kPollMs = 5;
constexpr int kBarPollMs = 25;
// A pixel this far from the strip's own colour (summed over red, green and blue) is ink.
constexpr int kInkDistance = 90;
// A text is whole when this much blank lies between it and either edge: wider than any gap
// between its words, so no part of it hides beyond an edge.
constexpr int kWholeMargin = 12;

// Alpha is left out. White against (225, 225, 225) gives 90, which is not yet ink because callers
// ask for more than kInkDistance.
int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Counts exact 32-bit pixels, so the image must have a 32-bit format, as Grab delivers. An empty
// image gives 0.
QRgb MostCommon(const QImage& image)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = ++counts[line[x]];
            if (n > most) {
                most = n;
                best = line[x];
            }
        }
    }
    return best;
}

bool HasInk(const QImage& strip)
{
    const QRgb ground = MostCommon(strip);
    for (int y = 0; y < strip.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if (Distance(line[x], ground) > kInkDistance)
                return true;
    }
    return false;
}

}  // namespace

ScreenArea::ScreenArea()
{
    // xcb_connect returns a connection object even on failure, so the destructor can always
    // disconnect; m_root then stays 0 and Grab returns null pictures.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) == 0)
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

ScreenArea::~ScreenArea()
{
    xcb_disconnect(m_connection);
}

QImage ScreenArea::Grab(const QRect& area)
{
    if (m_root == 0 || area.isEmpty())
        return QImage();
    xcb_get_image_cookie_t cookie = xcb_get_image(
        m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
        static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection, cookie, nullptr);
    if (reply == nullptr)
        return QImage();
    QImage image(area.size(), QImage::Format_RGB32);
    const int bytes = xcb_get_image_data_length(reply);
    // The sizes agree only when the server sends four bytes a pixel without padding, for example
    // 44480 bytes for 556 x 20; other layouts are refused rather than misread.
    if (bytes == area.width() * area.height() * 4)
        std::memcpy(image.bits(), xcb_get_image_data(reply), static_cast<size_t>(bytes));
    else
        image = QImage();
    std::free(reply);
    return image;
}

QByteArray WholeTextPicture(const QImage& strip)
{
    // Each column is packed into one 32-bit mask, one bit per row, so taller strips cannot be
    // held.
    if (strip.isNull() || strip.height() > 32)
        return QByteArray();
    const QRgb ground = MostCommon(strip);
    QByteArray columns(strip.width() * 4, '\0');
    auto* masks = reinterpret_cast<uint32_t*>(columns.data());
    int first = -1;
    int last = -1;
    for (int y = 0; y < strip.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            if (Distance(line[x], ground) <= kInkDistance)
                continue;
            // Row 0 is the lowest bit: ink in rows 2 and 3 of a column gives 12.
            masks[x] |= 1u << y;
            first = first < 0 || x < first ? x : first;
            last = x > last ? x : last;
        }
    }
    // Without ink, first is still -1 and fails here too. In a 556-pixel strip the ink must lie
    // within columns 12 to 543.
    if (first < kWholeMargin || last >= strip.width() - kWholeMargin)
        return QByteArray();
    // Cutting off the blank columns makes the result independent of how far the text has scrolled.
    return columns.mid(first * 4, (last - first + 1) * 4);
}

QByteArray NoticeBarWatch::NextPassText(int deadlineMs)
{
    QElapsedTimer clock;
    clock.start();
    bool rested = false;
    while (clock.elapsed() < deadlineMs) {
        const QImage strip = m_screen.Grab(m_strip);
        if (!rested) {
            // A blank strip must be seen first, so a pass already rolling is skipped; a failed
            // grab does not count as blank.
            rested = !strip.isNull() && !HasInk(strip);
        } else {
            const QByteArray text = WholeTextPicture(strip);
            if (!text.isEmpty())
                return text;
        }
        QThread::msleep(kBarPollMs);
    }
    return QByteArray();
}

double WaitForChange(ScreenArea& screen, const QRect& area, const QImage& before, const QElapsedTimer& since,
                     int deadlineMs)
{
    // The deadline counts from the start of `since`, not from this call: with 10 s already run, a
    // 120 s deadline leaves 110 s.
    while (since.elapsed() < deadlineMs) {
        const QImage now = screen.Grab(area);
        if (!now.isNull() && now != before)
            return static_cast<double>(since.nsecsElapsed()) / 1e6;
        QThread::msleep(kPollMs);
    }
    return -1.0;
}

}  // namespace e2e
