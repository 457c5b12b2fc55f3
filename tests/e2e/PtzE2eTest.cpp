// The live view's right panel in the staged program on devsim's demo devices, under Xvfb, driven
// with real X input: a channel of a PTZ device opened in window 0 is steered with the panel's pad,
// a preset set through the set-up dialog is jumped back to, and devsim's own readout of the
// channel's head shows that each command reached the device.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kTreeDeadlineMs = 45000;
const QSize kMainSize(1010, 700);
// The device tree inside the panel's device section, below the section's title.
const QRect kTreeArea(4, 84, 200, 310);
// Controls of the PTZ section.
const QPoint kPadRight(96, 490);
const QPoint kPadLeft(22, 490);
const QPoint kJumpButton(175, 578);
const QPoint kConfigButton(207, 603);
const QPoint kToolsTitle(44, 665);
// The brightness slider's handle at 64 once the tools section is open, and past its right end.
const QPoint kBrightnessHandle(137, 555);
const QPoint kBrightnessEnd(200, 555);
// The preset Add button of the other families' set-up dialog, from the dialog's corner.
const QPoint kDialogAddPreset(48, 189);
// The grid of the display: right of the panel, above the grid's toolbar.
const QRect kGridArea(222, 64, 784, 566);
// Root, then GT and KLW, which report themselves as cameras and take one row each, and
// SK-NVR-Hall: its first channel is the fifth row.
constexpr int kRowSkChannel1 = 4;
constexpr int kRowsNeeded = kRowSkChannel1 + 1;
const char kPtzDevice[] = "SK-NVR-Hall";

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

// The middle of window 0 of the 2 x 2 grid.
QRect TileCore(const QRect& main)
{
    const QRect grid = kGridArea.translated(main.topLeft());
    const int w = grid.width() / 2;
    const int h = grid.height() / 2;
    return QRect(grid.left() + w / 4, grid.top() + h / 4, w / 2, h / 2);
}

// The mean luminance of a picture, 0-255.
double MeanLuma(const QImage& image)
{
    if (image.isNull())
        return 0;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

struct Head {
    bool ok = false;
    int pan = 0;
    int tilt = 0;
    int zoom = 0;
    std::string presets;
};

class PtzE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        QString error;
        ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), main, &error, &program))
            << error.toStdString();
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    // devsim's readout of the device's first channel.
    Head ReadHead()
    {
        Head head;
        const QString answer = run.DevsimCommand(QStringLiteral("ptz %1 1").arg(QLatin1String(kPtzDevice)));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^OK pan=(-?\\d+) tilt=(-?\\d+) zoom=(-?\\d+) presets=(\\S*)")).match(answer);
        if (!m.hasMatch())
            return head;
        head.ok = true;
        head.pan = m.captured(1).toInt();
        head.tilt = m.captured(2).toInt();
        head.zoom = m.captured(3).toInt();
        head.presets = m.captured(4).toStdString();
        return head;
    }

    // Holds the left button on `pos` for `ms` milliseconds.
    void Hold(const QPoint& pos, int ms)
    {
        ASSERT_TRUE(run.Press(pos));
        Pause(ms);
        ASSERT_TRUE(run.Release());
    }

    e2e::E2eRun run{QStringLiteral("ptz")};
    QProcess* program = nullptr;
};

TEST_F(PtzE2e, PadAndPresetReachTheDevice)
{
    e2e::XWindow main;
    LogIn(&main);
    const QPoint origin = main.geometry.topLeft();
    const QRect tree = kTreeArea.translated(origin);

    // The devices before SK-NVR-Hall in the tree log in and show their channels.
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            for (const char* name : {"GT-NVR-Lobby", "KLW-DVR-Yard", kPtzDevice}) {
                if (run.DeviceLogins(QLatin1String(name)) < 1)
                    return false;
            }
            return true;
        },
        kTreeDeadlineMs))
        << "the devices did not log in";
    std::vector<Band> rows;
    const bool listed = run.WaitUntil(
        [&] {
            rows = InkBands(run.Screenshot(), tree);
            return static_cast<int>(rows.size()) >= kRowsNeeded + 8;
        },
        kTreeDeadlineMs);
    const QImage idle = run.SaveScreenshot(QStringLiteral("panel-online")).copy(TileCore(main.geometry));
    // The tile shows video when it is mostly unlike the idle cell (the stream pauses while the
    // device renders the picture of a new head position).
    auto showsVideo = [&](const QImage& shot) { return e2e::MatchingShare(shot.copy(TileCore(main.geometry)), idle) < 0.5; };
    ASSERT_TRUE(listed) << "rows in the tree: " << rows.size();
    // The first row may be cut by the area's top: the second and third give the pitch.
    const int pitch = rows[2].top - rows[1].top;
    ASSERT_GT(pitch, 8);
    const QPoint skChannel(tree.left() + 60,
                           rows[1].top + (kRowSkChannel1 - 1) * pitch + (rows[1].bottom - rows[1].top) / 2);

    // SK-NVR-Hall's first channel plays in window 0, which becomes the active window.
    ASSERT_TRUE(run.DoubleClick(skChannel));
    ASSERT_TRUE(run.WaitUntil([&] { return showsVideo(run.Screenshot()); }, kWindowDeadlineMs))
        << "window 0 shows no picture";
    ASSERT_TRUE(run.Click(TileCore(main.geometry).center()));
    QImage playing;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            playing = run.Screenshot();
            return showsVideo(playing);
        },
        kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("playing"));
    const Head start = ReadHead();
    ASSERT_TRUE(start.ok);

    // Holding the pad's right sector pans the head; the picture follows once the stream shows
    // the new view.
    Hold(origin + kPadRight, 1000);
    Head moved;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            moved = ReadHead();
            return moved.ok && moved.pan != start.pan;
        },
        kWindowDeadlineMs))
        << "pan stayed at " << start.pan;
    EXPECT_GT(moved.pan, start.pan);
    QImage panned;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            panned = run.Screenshot();
            return showsVideo(panned);
        },
        kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("pad-right"));
    EXPECT_NE(playing.copy(TileCore(main.geometry)), panned.copy(TileCore(main.geometry)));

    // The set-up button opens the dialog of the device's family; its Add sets preset 1 here.
    ASSERT_TRUE(run.Click(origin + kConfigButton));
    e2e::XWindow dialog;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            for (const e2e::XWindow& w : run.VisibleWindows()) {
                if (w.geometry.size() != kMainSize && w.geometry.width() > 200) {
                    dialog = w;
                    return true;
                }
            }
            return false;
        },
        kWindowDeadlineMs))
        << "no set-up dialog";
    Pause(500);
    run.SaveScreenshot(QStringLiteral("setup-dialog"));
    ASSERT_TRUE(run.Click(dialog.geometry.topLeft() + kDialogAddPreset));
    Head preset;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            preset = ReadHead();
            return preset.ok && preset.presets.rfind("1:", 0) == 0;
        },
        kWindowDeadlineMs))
        << "presets on the device: " << preset.presets;
    ASSERT_TRUE(run.Key(QStringLiteral("Escape")));
    QImage atPreset;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            atPreset = run.Screenshot();
            return showsVideo(atPreset);
        },
        kWindowDeadlineMs));
    atPreset = atPreset.copy(TileCore(main.geometry));

    // Pan away, then jump: the head is back at the preset.
    Hold(origin + kPadLeft, 1000);
    Head away;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            away = ReadHead();
            return away.ok && away.pan != preset.pan;
        },
        kWindowDeadlineMs));
    ASSERT_TRUE(run.Click(origin + kJumpButton));
    Head back;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            back = ReadHead();
            return back.ok && back.pan == preset.pan && back.tilt == preset.tilt && back.zoom == preset.zoom;
        },
        kWindowDeadlineMs))
        << "head at pan " << back.pan << ", preset at " << preset.pan;
    QImage jumped;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            jumped = run.Screenshot();
            return showsVideo(jumped);
        },
        kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("preset-jump"));

    // The tools section opens below the PTZ section: three sections on show.
    ASSERT_TRUE(run.Click(origin + kToolsTitle));
    Pause(800);
    const double before = MeanLuma(run.SaveScreenshot(QStringLiteral("tools")).copy(TileCore(main.geometry)));

    // Brightness pulled to 128 brightens the picture of the active window.
    ASSERT_TRUE(run.Drag(origin + kBrightnessHandle, origin + kBrightnessEnd));
    double after = before;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            const QImage shot = run.Screenshot();
            after = MeanLuma(shot.copy(TileCore(main.geometry)));
            return showsVideo(shot) && after > before + 10;
        },
        kWindowDeadlineMs))
        << "mean luminance " << before << " -> " << after;
    run.SaveScreenshot(QStringLiteral("brightness-128"));
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
