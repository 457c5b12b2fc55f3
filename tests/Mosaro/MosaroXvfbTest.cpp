// The live grid as a user meets it: a program built on the exported header alone, on an X server
// of the test's own, driven with real pointer input from xdotool.
#include "tests/support/VirtualDisplay.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>

#include <cstdlib>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

using testsupport::VirtualDisplay;

constexpr int kWaitMs = 10000;

class MosaroXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<VirtualDisplay>("800x600x24");
        ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server->name()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        window.setProcessEnvironment(env);
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(QStringLiteral(TAVREN_MOSARO_GRID_WINDOW), {});
        ASSERT_TRUE(window.waitForStarted(kWaitMs));
        const QStringList button = WaitFor(QStringLiteral("button9")).split(QLatin1Char(' '));
        ASSERT_EQ(3, button.size());
        button9 = QPoint(button[1].toInt(), button[2].toInt());
        ASSERT_FALSE(WaitFor(QStringLiteral("ready")).isEmpty());
    }

    void TearDown() override
    {
        window.write("quit\n");
        if (!window.waitForFinished(kWaitMs))
            window.kill();
        window.waitForFinished(kWaitMs);
    }

    // The next line of the program that starts with `prefix`, skipping others; empty on timeout.
    QString WaitFor(const QString& prefix)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            while (window.canReadLine()) {
                const QString line = QString::fromLocal8Bit(window.readLine()).trimmed();
                seen << line;
                if (line.startsWith(prefix))
                    return line;
            }
            window.waitForReadyRead(100);
        }
        return QString();
    }

    void Xdotool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server->name()));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForFinished(kWaitMs));
        ASSERT_EQ(0, tool.exitCode()) << arguments.join(QLatin1Char(' ')).toStdString();
    }

    // The visible cells by index, as the program reports them, and their surfaces.
    std::map<int, QRect> Cells(std::map<int, QRect>* surfaces = nullptr)
    {
        window.write("cells\n");
        std::map<int, QRect> cells;
        for (;;) {
            const QString line = WaitFor(QString());
            if (line.isEmpty() || line == QLatin1String("end"))
                break;
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() != 10 || f[0] != QLatin1String("cell"))
                continue;
            cells[f[1].toInt()] = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
            if (surfaces)
                (*surfaces)[f[1].toInt()] = QRect(f[6].toInt(), f[7].toInt(), f[8].toInt(), f[9].toInt());
        }
        return cells;
    }

    // Presses on one point and releases on another, moving in steps as a hand would. The grid reads
    // the pointer's position from the server when it handles each event, so each step waits a
    // moment for the program to catch up.
    void Drag(QPoint from, QPoint to)
    {
        const QPoint middle = (from + to) / 2;
        const QString pause = QStringLiteral("0.3");
        Xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), pause,
                 QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                 QStringLiteral("sleep"), pause, QStringLiteral("mousemove"), QString::number(to.x()),
                 QString::number(to.y()), QStringLiteral("sleep"), pause, QStringLiteral("mouseup"),
                 QStringLiteral("1"), QStringLiteral("sleep"), pause});
    }

    // A point in the upper part of a cell's picture, below its title bar.
    static QPoint Upper(const QRect& cell) { return QPoint(cell.center().x(), cell.top() + cell.height() / 4); }

    std::unique_ptr<VirtualDisplay> server;
    QProcess window;
    QPoint button9;
    QStringList seen;
};

TEST_F(MosaroXvfbTest, WindowCountButton)
{
    EXPECT_EQ(4u, Cells().size());
    Xdotool({QStringLiteral("mousemove"), QString::number(button9.x()), QString::number(button9.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_EQ(QStringLiteral("number 9"), WaitFor(QStringLiteral("number")));
    const std::map<int, QRect> cells = Cells();
    ASSERT_EQ(9u, cells.size());
    // The shipped skin puts the 28-pixel toolbar above: nine cells of 266 by 190 units below it.
    EXPECT_EQ(QRect(1, 29, 265, 189), cells.at(0));
    EXPECT_EQ(QRect(267, 219, 265, 189), cells.at(4));
    EXPECT_EQ(QRect(533, 409, 265, 189), cells.at(8));
}

TEST_F(MosaroXvfbTest, DragOntoAnotherCellAsksForASwap)
{
    Xdotool({QStringLiteral("mousemove"), QString::number(button9.x()), QString::number(button9.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_FALSE(WaitFor(QStringLiteral("number 9")).isEmpty());
    const std::map<int, QRect> cells = Cells();
    ASSERT_EQ(9u, cells.size());
    Drag(Upper(cells.at(0)), Upper(cells.at(4)));
    EXPECT_EQ(QStringLiteral("swap 0 4"), WaitFor(QStringLiteral("swap")));
    Drag(Upper(cells.at(0)), Upper(cells.at(0)) + QPoint(20, 10));
    Drag(Upper(cells.at(2)), Upper(cells.at(1)));
    // Onto itself nothing: the next report is the second drag's.
    EXPECT_EQ(QStringLiteral("swap 2 1"), WaitFor(QStringLiteral("swap")));
}

TEST_F(MosaroXvfbTest, DoubleClickMaximisesAndTheScreenShowsTheGrid)
{
    Xdotool({QStringLiteral("mousemove"), QString::number(button9.x()), QString::number(button9.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_FALSE(WaitFor(QStringLiteral("number 9")).isEmpty());
    std::map<int, QRect> surfaces;
    const std::map<int, QRect> cells = Cells(&surfaces);
    ASSERT_EQ(9u, cells.size());

    // Cell 0 is active (cyan frame), the others idle showing the background picture.
    const QString shot = QStringLiteral(TAVREN_MOSARO_SHOT_DIR) + QStringLiteral("/mosaro-grid-9.png");
    window.write(("shot " + shot + "\n").toLocal8Bit());
    ASSERT_FALSE(WaitFor(QStringLiteral("shot")).isEmpty());
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    const QColor gap = screen.pixelColor(266, 100);  // between cells 0 and 1: the grid's own background
    for (int i = 0; i < 9; ++i) {
        const QRect cell = cells.at(i);
        EXPECT_NE(gap, screen.pixelColor(cell.left(), cell.center().y())) << i;
        EXPECT_EQ(gap, screen.pixelColor(cell.left() - 1, cell.center().y())) << i;
        EXPECT_EQ(gap, screen.pixelColor(cell.center().x(), cell.top() - 1)) << i;
        // The shipped background: a camera body (70, 74, 80) right of the middle on a dark field.
        const QRect s = surfaces.at(i);
        EXPECT_EQ(QColor(70, 74, 80), screen.pixelColor(s.left() + s.width() * 58 / 100, s.top() + s.height() / 2))
            << i;
        EXPECT_EQ(QColor(38, 40, 44), screen.pixelColor(s.left() + s.width() / 5, s.top() + s.height() * 4 / 5))
            << i;
        // The frame line of the video area, below the title bar, is the cell's first visible column.
        const QColor frame = screen.pixelColor(cell.left(), cell.center().y());
        EXPECT_EQ(i == 0, frame == QColor(Qt::cyan)) << i;
    }

    const QPoint target = cells.at(5).center();
    Xdotool({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    EXPECT_EQ(QStringLiteral("active 5"), WaitFor(QStringLiteral("active 5")));
    std::map<int, QRect> maximised;
    QElapsedTimer clock;
    clock.start();
    do {
        maximised = Cells();
    } while (maximised.size() != 1 && clock.elapsed() < kWaitMs);
    ASSERT_EQ(1u, maximised.size());
    EXPECT_EQ(QRect(0, 28, 800, 572), maximised.at(5));
}

}  // namespace
