/*
 * Checks the main window's decisions as plain functions: user menu, placement, edge reveal, active
 * window, volume, sound and logo click. Each test passes values in and compares the result, so no
 * window or device takes part and no state carries over between tests. Most use a table whose rows
 * sit on both sides of a limit, and the streamed values name the failing row.
 */
#include "app/mainwnd/MainWindowRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace mainwnd;

TEST(MainWindowRules, UserMenuOffersPasswordChangeToTheAdministratorOnly)
{
    const std::vector<MenuEntry> admin = UserMenuEntries(true);
    // A fatal check, because indexing a shorter list below would read past its end.
    ASSERT_EQ(admin.size(), 3u);
    EXPECT_EQ(std::string(admin[0].key), "LoginOut");
    EXPECT_EQ(admin[0].data, 410);
    EXPECT_EQ(std::string(admin[1].key), "ChangePassWord");
    EXPECT_EQ(admin[1].data, 411);
    EXPECT_EQ(std::string(admin[2].key), "LockScreen");
    EXPECT_EQ(admin[2].data, 412);

    const std::vector<MenuEntry> other = UserMenuEntries(false);
    // The entry with 411 drops out and 412 moves up to index 1, so an entry is identified by its
    // data and not by its position.
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].data, 410);
    EXPECT_EQ(other[1].data, 412);
}

TEST(MainWindowRules, CentredPlaceStaysInsideTheArea)
{
    struct Row {
        QRect area;
        QSize size;
        QPoint expected;
    };
    // The first row is plain centring: (1920 - 1010) / 2 = 455 and (1080 - 700) / 2 = 190. In the
    // third, centring gives 100 - 105 = -5 and 50 - 50 = 0, which are raised to the area's own
    // corner (100, 50) and not to zero.
    const Row rows[] = {
        {QRect(0, 0, 1920, 1080), QSize(1010, 700), QPoint(455, 190)},
        {QRect(0, 0, 800, 600), QSize(1010, 700), QPoint(0, 0)},      // larger than the area
        {QRect(100, 50, 800, 600), QSize(1010, 700), QPoint(100, 50)}, // area not at the origin
    };
    for (const Row& row : rows)
        EXPECT_EQ(CentredTopLeft(row.area, row.size), row.expected) << row.area.x() << "," << row.size.width();
}

TEST(MainWindowRules, EdgesRevealTitleBarAndPanelInFullScreen)
{
    struct Row {
        QPoint pos;
        bool panelRight;
        bool title;
        bool panel;
    };
    // With a width of 1000 the edge zone is three pixels: 2 reveals and 3 does not, and on the
    // right 998 reveals and 997 does not. The panel answers only to the side it is on, so x = 2
    // does nothing when it is on the right. A corner such as (1, 1) reveals both.
    const Row rows[] = {
        {{500, 2}, false, true, false},  {{500, 3}, false, false, false}, {{2, 300}, false, false, true},
        {{3, 300}, false, false, false}, {{998, 300}, true, false, true}, {{997, 300}, true, false, false},
        {{2, 300}, true, false, false},  {{1, 1}, false, true, true},
    };
    for (const Row& row : rows) {
        const EdgeReveal reveal = RevealAt(row.pos, 1000, row.panelRight);
        EXPECT_EQ(reveal.titleBar, row.title) << row.pos.x() << "," << row.pos.y();
        EXPECT_EQ(reveal.optionPanel, row.panel) << row.pos.x() << "," << row.pos.y();
    }
}

TEST(MainWindowRules, ActiveWindowPastTheShownOnesBecomesZero)
{
    // Window numbers start at 0, so with 16 shown the last valid one is 15, and 16 already falls
    // back to 0.
    EXPECT_EQ(ActiveWindowToEmit(20, 16), 0);
    EXPECT_EQ(ActiveWindowToEmit(16, 16), 0);
    EXPECT_EQ(ActiveWindowToEmit(15, 16), 15);
    EXPECT_EQ(ActiveWindowToEmit(0, 1), 0);
}

TEST(MainWindowRules, VolumeReachesOnlyTheCurrentLiveWindowWithSound)
{
    struct Row {
        VolumeWindow target;
        int current;
        bool reaches;
    };
    // The last row has matching window numbers, -1 and -1, and still must not reach a display:
    // equality alone is not enough.
    const Row rows[] = {
        {{true, 1, true, 3}, 3, true},
        {{true, 1, true, 3}, 4, false},  // another window is current
        {{true, 1, false, 3}, 3, false}, // its sound is off
        {{true, 2, true, 3}, 3, false},  // not live
        {{false, 0, false, -1}, -1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VolumeReachesDisplay(row.target, row.current), row.reaches) << row.target.window << "/" << row.current;
}

TEST(MainWindowRules, DecodePasswordWindowsSplitAtSixtyFour)
{
    struct Row {
        int window;
        bool playback;
        int index;
    };
    // Numbers below 64 pass through unchanged; from 64 on, 64 is subtracted, so 70 becomes
    // playback index 6.
    const Row rows[] = {{0, false, 0}, {63, false, 63}, {64, true, 0}, {70, true, 6}};
    for (const Row& row : rows) {
        const DecodePasswordWindow target = DecodePasswordTarget(row.window);
        EXPECT_EQ(target.playback, row.playback) << row.window;
        EXPECT_EQ(target.index, row.index) << row.window;
    }
}

TEST(MainWindowRules, LogoOpensTheVersionBoxLeftOfTwoHundredInTheStandardEdition)
{
    struct Row {
        int x;
        int edition;
        bool opens;
    };
    // The limit is exclusive: 199 opens and 200 does not. x = 50 lies inside it, so the last two
    // rows fail on the edition alone.
    const Row rows[] = {{0, 0, true}, {199, 0, true}, {200, 0, false}, {50, 1, false}, {50, 2, false}};
    for (const Row& row : rows)
        EXPECT_EQ(OpensVersionBox(row.x, row.edition), row.opens) << row.x << "/" << row.edition;
}

TEST(MainWindowRules, SoundFollowsTheActiveLiveWindow)
{
    struct Row {
        const char* what;
        int previous;
        int window;
        ActiveWindowState record;
        bool talking;
        ActiveSound sound;
    };
    // A running talk outranks everything, even a missing record. Otherwise a window that is not
    // live stops all sound, also when it was already active, while a live one is left alone if it
    // did not change. Only a newly active live window looks at its sound flag.
    const Row rows[] = {
        {"live, sound on, new window", 0, 3, {true, 1, true}, false, ActiveSound::Open},
        {"live, sound off, new window", 0, 3, {true, 1, false}, false, ActiveSound::StopAll},
        {"live, same window", 3, 3, {true, 1, true}, false, ActiveSound::Keep},
        {"live, talk runs", 0, 3, {true, 1, true}, true, ActiveSound::Keep},
        {"not live", 0, 3, {true, 0, true}, false, ActiveSound::StopAll},
        {"not live, same window", 3, 3, {true, 0, false}, false, ActiveSound::StopAll},
        {"no record", 0, 70, {}, false, ActiveSound::StopAll},
        {"no record, talk runs", 0, 70, {}, true, ActiveSound::Keep},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ActiveWindowSound(row.previous, row.window, row.record, row.talking), row.sound) << row.what;
}

TEST(MainWindowRules, DecoderVolumeOnlyForLiveWindowsWithSound)
{
    EXPECT_TRUE(DecoderVolumeApplies({true, 1, true}));
    EXPECT_FALSE(DecoderVolumeApplies({true, 1, false}));
    EXPECT_FALSE(DecoderVolumeApplies({true, 2, true}));
    // A default-constructed state counts as no live window.
    EXPECT_FALSE(DecoderVolumeApplies({}));
}

}  // namespace
