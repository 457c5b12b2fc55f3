// The live view of the staged program on devsim's demo devices, under Xvfb, driven with real X
// input: the device tree fills with channels once the devices are online, and double clicks on
// channels bring moving video into the cells of the display, drawn through X11.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <string>
#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kTreeDeadlineMs = 45000;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
const QPoint kUserField(234, 91);
const QPoint kPasswordField(244, 149);
const QPoint kOkButton(150, 255);
// The device tree in the main window: the left panel's device section, below its title, with the
// PTZ section below it closed.
const QRect kTreeArea(4, 81, 200, 540);
const QPoint kPtzSectionTitle(64, 424);
// The grid of the display: right of the panel, above the grid's toolbar.
const QRect kGridArea(222, 64, 784, 566);
// The grid's tool buttons, acting on the active window.
const QPoint kStopButton(260, 77);
const QPoint kSnapshotButton(335, 77);
// Root, GT (1 channel), KLW (4), SK (16), YOKO (1), each device followed by its channels.
constexpr int kRowsOnline = 1 + 2 + 5 + 17 + 2;
constexpr int kRowGtChannel1 = 2;
constexpr int kRowKlwChannel1 = 4;

struct Band {
    int top;
    int bottom;
};

// The runs of screen lines in `area` that hold anything but the background of its last line.
std::vector<Band> InkBands(const QImage& shot, const QRect& area)
{
    std::vector<Band> bands;
    const QRgb background = shot.pixel(area.left(), area.bottom());
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = shot.pixel(x, y) != background;
        if (ink && !inBand)
            bands.push_back({y, y});
        if (ink)
            bands.back().bottom = y;
        inBand = ink;
    }
    return bands;
}

// A quarter cell of the 2 x 2 grid, inside its border, title and message lines.
QRect TileCore(const QRect& main, int window)
{
    const QRect grid = kGridArea.translated(main.topLeft());
    const int w = grid.width() / 2;
    const int h = grid.height() / 2;
    const QRect cell(grid.left() + (window % 2) * w, grid.top() + (window / 2) * h, w, h);
    return QRect(cell.left() + w / 4, cell.top() + h / 4, w / 2, h / 2);
}

// Every picture file under `root`, for the failure message.
std::string PicturesUnder(const QString& root)
{
    std::string found;
    QDirIterator it(root, {QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found += it.next().toStdString() + " ";
    return found;
}

class LiveE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        e2e::XWindow login;
        program = run.StartProgram();
        ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &login)) << "no login dialog";
        const QPoint origin = login.geometry.topLeft();
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Type(QStringLiteral("admin")));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Type(QStringLiteral("secret1")));
        ASSERT_TRUE(run.Click(origin + kOkButton));
        ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, main)) << "no main window";
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    e2e::E2eRun run{QStringLiteral("live")};
    QProcess* program = nullptr;
};

TEST_F(LiveE2e, DoubleClickedChannelsShowMovingVideo)
{
    e2e::XWindow main;
    LogIn(&main);
    const QRect tree = kTreeArea.translated(main.geometry.topLeft());
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kPtzSectionTitle));

    // The four devices log in by themselves; each online device shows its channels.
    std::vector<Band> rows;
    const bool online = run.WaitUntil(
        [&] {
            rows = InkBands(run.Screenshot(), tree);
            return static_cast<int>(rows.size()) >= kRowsOnline;
        },
        kTreeDeadlineMs);
    const QImage idle = run.SaveScreenshot(QStringLiteral("tree-online"));
    ASSERT_TRUE(online) << "rows in the tree: " << rows.size();
    const int pitch = rows[1].top - rows[0].top;
    ASSERT_GT(pitch, 8);
    auto rowCentre = [&](int row) {
        return QPoint(tree.left() + 60, rows[0].top + row * pitch + (rows[0].bottom - rows[0].top) / 2);
    };

    // Four channels fill windows 0-3 in turn.
    for (int row : {kRowGtChannel1, kRowKlwChannel1, kRowKlwChannel1 + 1, kRowKlwChannel1 + 2}) {
        ASSERT_TRUE(run.DoubleClick(rowCentre(row)));
        Pause(300);
    }
    std::vector<QImage> tiles;
    const bool playing = run.WaitUntil(
        [&] {
            const QImage shot = run.Screenshot();
            for (int window = 0; window < 4; ++window) {
                if (!e2e::IsNonUniform(shot, TileCore(main.geometry, window)))
                    return false;
            }
            return true;
        },
        kWindowDeadlineMs);
    const QImage first = run.SaveScreenshot(QStringLiteral("four-windows"));
    ASSERT_TRUE(playing) << "not every window shows a picture";
    for (int window = 0; window < 4; ++window)
        tiles.push_back(first.copy(TileCore(main.geometry, window)));
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(tiles[a], tiles[b]) << "windows " << a << " and " << b << " show the same";

    Pause(1000);
    const QImage later = run.SaveScreenshot(QStringLiteral("four-windows-later"));
    for (int window = 0; window < 4; ++window)
        EXPECT_NE(tiles[window], later.copy(TileCore(main.geometry, window))) << "window " << window << " stands still";

    // Window 3 closed from the tool bar shows the idle cell again; the others play on.
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 3).center()));
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kStopButton));
    const bool blank = run.WaitUntil(
        [&] { return run.Screenshot().copy(TileCore(main.geometry, 3)) == idle.copy(TileCore(main.geometry, 3)); },
        kWindowDeadlineMs);
    const QImage closed = run.SaveScreenshot(QStringLiteral("window-3-closed"));
    EXPECT_TRUE(blank) << "window 3 still shows a picture";
    EXPECT_NE(later.copy(TileCore(main.geometry, 0)), closed.copy(TileCore(main.geometry, 0)));

    // A snapshot of window 0 is a JPEG of the channel's size, named after its device. (The name
    // is the real-time module's own; the display's name travels with the request unused.)
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 0).center()));
    Pause(500);
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kSnapshotButton));
    Pause(500);
    run.SaveScreenshot(QStringLiteral("snapshot"));
    const QDir pictures(run.RunTree() + QStringLiteral("/User/admin/Picture"));
    QStringList files;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            files = pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files);
            return !files.isEmpty() && QImage(pictures.filePath(files.first())).width() > 0;
        },
        kWindowDeadlineMs))
        << "no snapshot in " << pictures.path().toStdString() << "; pictures anywhere: " << PicturesUnder(run.RunTree());
    if (!files.isEmpty()) {
        EXPECT_TRUE(files.first().contains(QStringLiteral("GT-NVR-Lobby"))) << files.first().toStdString();
        EXPECT_EQ(QSize(1280, 720), QImage(pictures.filePath(files.first())).size());
    }
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
