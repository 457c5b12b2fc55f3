#include "Mosaro/MyLabel.h"

#include "Mosaro/MonitorWidget.h"
#include "Mosaro/SubWidget.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QTest>

#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A frame source as the program's QImage renderer is one: it announces buffers from its own thread.
class FrameSource : public QObject {
    Q_OBJECT
signals:
    void sig_DataBufferChange(unsigned long buffer, int width, int height);
};

// A buffer whose last byte lies just before an inaccessible page: a read past its end stops the
// test at once, also inside libraries that no sanitizer watches.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size)
        : m_page(size_t(sysconf(_SC_PAGESIZE)))
        , m_mapped((size + m_page - 1) / m_page * m_page + m_page)
    {
        m_base = static_cast<uchar*>(mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_base + m_mapped - m_page, m_page, PROT_NONE);
        m_data = m_base + m_mapped - m_page - size;
    }
    ~GuardedBuffer() { munmap(m_base, m_mapped); }
    uchar* data() const { return m_data; }

private:
    size_t m_page;
    size_t m_mapped;
    uchar* m_base = nullptr;
    uchar* m_data = nullptr;
};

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
// shift every row and read past the end of the buffer.
TEST_F(SurfaceTest, FrameRowsAreThreeBytesAPixel)
{
    const int width = 350;
    const int height = 20;
    Show(QSize(width, height));
    const GuardedBuffer frame(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        std::fill(frame.data() + y * width * 3, frame.data() + (y + 1) * width * 3, uchar(10 * y));
    surface()->slot_BufferChange(reinterpret_cast<ulong>(frame.data()), width, height);
    const QImage image = Grab();
    for (int y = 0; y + 2 < height; ++y) {
        EXPECT_EQ(QColor(10 * y, 10 * y, 10 * y), image.pixelColor(2, y + 2)) << "row " << y;
        EXPECT_EQ(QColor(10 * y, 10 * y, 10 * y), image.pixelColor(width - 1, y + 2)) << "row " << y;
    }
    surface()->slot_BufferChange(0, 0, 0);
}

TEST_F(SurfaceTest, BuffersArriveFromAnotherThreadThroughQueuedSignals)
{
    Show(QSize(16, 16));
    FrameSource source;
    QObject::connect(&source, &FrameSource::sig_DataBufferChange, surface(), &QMyLabel::slot_BufferChange,
                     Qt::QueuedConnection);
    std::vector<uchar> frame(16 * 16 * 3, 200);
    std::thread([&] { emit source.sig_DataBufferChange(reinterpret_cast<unsigned long>(frame.data()), 16, 16); }).join();
    EXPECT_FALSE(surface()->HasFrameView());  // not before the GUI thread's event loop runs
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface()->HasFrameView(); }));
    EXPECT_EQ(QColor(200, 200, 200), Grab().pixelColor(8, 8));
    std::thread([&] { emit source.sig_DataBufferChange(0, 0, 0); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !surface()->HasFrameView(); }));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(SurfaceTest, SetMessageRepaintsOnlyOnChange)
{
    Show(QSize(40, 40));
    PaintCounter counter;
    surface()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;
    surface()->SetMessage(QStringLiteral("a"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    EXPECT_EQ(QStringLiteral("a"), surface()->Message());
    counter.paints = 0;
    surface()->SetMessage(QStringLiteral("a"));
    QCoreApplication::processEvents();
    EXPECT_EQ(0, counter.paints);
}

}  // namespace

#include "MyLabelTest.moc"
