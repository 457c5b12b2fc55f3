/*
 * Finds the leftmost ink column over all rows, then copies a fixed-size block from there, so the
 * same text at another offset gives the same bytes.
 */
#include "tests/soak/RowSignature.h"

#include <cstdint>

namespace soak {

namespace {

// Red text and its smoothed edges keep red well above green; dark text is dark in every channel.
constexpr int kRedOverGreen = 60;
constexpr int kDark = 100;
constexpr int kBytesPerPixel = 4;

bool IsInk(const uint8_t* pixel)
{
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    // Red 200 over green 120 is ink, as 80 exceeds 60; grey 200 in every channel fails both tests.
    return red - green > kRedOverGreen || (red < kDark && green < kDark && blue < kDark);
}

}  // namespace

QByteArray RowSignature(const QByteArray& pixels, int width, int height, int columns)
{
    if (width <= 0 || height <= 0 || columns <= 0 || pixels.size() != width * height * kBytesPerPixel)
        return QByteArray();
    const auto* data = reinterpret_cast<const uint8_t*>(pixels.constData());
    int first = width;
    // The inner bound shrinks with first, so later rows search only left of the best column so
    // far.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < first; ++x)
            if (IsInk(data + (y * width + x) * kBytesPerPixel)) {
                first = x;
                break;
            }
    if (first == width)
        return QByteArray();
    // With width 300, first 100 and columns 250, 200 columns are copied and the last 50 stay zero.
    QByteArray signature(columns * height * kBytesPerPixel, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < columns && first + x < width; ++x)
            for (int b = 0; b < kBytesPerPixel; ++b)
                signature[(y * columns + x) * kBytesPerPixel + b] =
                    pixels[(y * width + first + x) * kBytesPerPixel + b];
    return signature;
}

}  // namespace soak
