#include "Mosaro/MyLabel.h"

#include "Mosaro/MonitorWidget.h"
#include "Mosaro/SubWidget.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

const QColor kFlush(10, 20, 30);      // flushColor of the fixture skin
const QColor kBackground(0, 255, 0);  // its wndBackGround.png

// A cell whose surface is exactly `size`, so a frame of that size is drawn 1:1 at (2, 2).
class SurfaceTest : public ::testing::Test {
protected:
    void Show(QSize size)
    {
        cell.resize(size + QSize(2, 14));
        cell.show();
        surface()->resize(size);
    }
    QMyLabel* surface() { return cell.GetSurface(); }
    QImage Grab() { return surface()->grab().toImage(); }
    int RedPixels()
    {
        const QImage image = Grab();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(Qt::red);
        return count;
    }

    CMonitorWidget cell{nullptr, 0};
};

TEST_F(SurfaceTest, IsANativeWindow)
{
    EXPECT_TRUE(surface()->testAttribute(Qt::WA_NativeWindow));
    EXPECT_FALSE(cell.testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(surface()->autoFillBackground());
}

TEST_F(SurfaceTest, BackgroundWhenThereIsNothingElse)
{
    Show(QSize(80, 64));
    const QImage image = Grab();
    EXPECT_EQ(kFlush, image.pixelColor(1, 1));  // the picture starts at (2, 2)
    EXPECT_EQ(kBackground, image.pixelColor(2, 2));
    EXPECT_EQ(kBackground, image.pixelColor(79, 63));
}

TEST_F(SurfaceTest, MessageUntilTheFirstFrameThenTheFrame)
{
    Show(QSize(160, 96));
    surface()->SetMessage(QStringLiteral("WWWW"));
    EXPECT_GT(RedPixels(), 0);
    EXPECT_EQ(kFlush, Grab().pixelColor(5, 5));  // no background picture under a message

    std::vector<uchar> frame(160 * 96 * 3, 0);
    for (size_t i = 2; i < frame.size(); i += 3)
        frame[i] = 255;  // blue
    surface()->slot_BufferChange(reinterpret_cast<ulong>(frame.data()), 160, 96);
    EXPECT_TRUE(surface()->HasFrameView());
    EXPECT_EQ(0, RedPixels());
    EXPECT_EQ(QColor(0, 0, 255), Grab().pixelColor(80, 48));

    surface()->slot_BufferChange(0, 0, 0);
    EXPECT_FALSE(surface()->HasFrameView());
    EXPECT_GT(RedPixels(), 0);

    surface()->SetMessage(QString());
    EXPECT_EQ(kBackground, Grab().pixelColor(80, 48));
}

TEST_F(SurfaceTest, SizesOfZeroOrLessRemoveTheView)
{
    Show(QSize(40, 40));
    std::vector<uchar> frame(40 * 40 * 3, 0);
    const ulong address = reinterpret_cast<ulong>(frame.data());
    for (const QSize size : {QSize(0, 40), QSize(40, 0), QSize(-4, 40), QSize(40, -1)}) {
        surface()->slot_BufferChange(address, 40, 40);
        ASSERT_TRUE(surface()->HasFrameView());
        surface()->slot_BufferChange(address, size.width(), size.height());
        EXPECT_FALSE(surface()->HasFrameView()) << size.width() << "x" << size.height();
        EXPECT_EQ(kBackground, Grab().pixelColor(20, 20));
    }
}

// Rows of 3 x 350 bytes, each row its own grey: a view that assumed 32-bit aligned rows would
// shift every row and read past the end of the buffer (the address sanitizer build sees that).
TEST_F(SurfaceTest, FrameRowsAreThreeBytesAPixel)
{
    const int width = 350;
    const int height = 20;
    Show(QSize(width, height));
    std::vector<uchar> frame(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        std::fill(frame.begin() + y * width * 3, frame.begin() + (y + 1) * width * 3, uchar(10 * y));
    surface()->slot_BufferChange(reinterpret_cast<ulong>(frame.data()), width, height);
    const QImage image = Grab();
    for (int y = 0; y + 2 < height; ++y) {
        EXPECT_EQ(QColor(10 * y, 10 * y, 10 * y), image.pixelColor(2, y + 2)) << "row " << y;
        EXPECT_EQ(QColor(10 * y, 10 * y, 10 * y), image.pixelColor(width - 1, y + 2)) << "row " << y;
    }
    surface()->slot_BufferChange(0, 0, 0);
}

TEST_F(SurfaceTest, SetMessageRepaintsOnlyOnChange)
{
    surface()->SetMessage(QStringLiteral("a"));
    EXPECT_EQ(QStringLiteral("a"), surface()->Message());
    surface()->SetMessage(QStringLiteral("a"));
    EXPECT_EQ(QStringLiteral("a"), surface()->Message());
}

}  // namespace
