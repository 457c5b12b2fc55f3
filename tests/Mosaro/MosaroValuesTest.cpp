/*
 * Pins the numeric values of the exported enumerators and checks that their types can be found by
 * name in Qt's meta-type system once registered.
 */
#include "Mosaro/include/MosaroValues.h"

#include <QMetaType>

#include <gtest/gtest.h>

namespace {

TEST(MosaroValuesTest, NumbersSharedWithTheProgram)
{
    EXPECT_EQ((std::vector<int>{0, 1, 2}), (std::vector<int>{WND_TYPE_LIVE, WND_TYPE_ALARM, WND_TYPE_PLAYBACK}));
    EXPECT_EQ(12, BTN_PLAYBACK_8);
    EXPECT_EQ(9, BTN_CONFIG);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5}), (std::vector<int>{MSG_SPEED, MSG_TITLE, MSG_STATUS, MSG_MESSAGE}));
    EXPECT_EQ(10, PTZ_ZOOM_OUT);
    EXPECT_EQ(-1, MOUSE_MODE_NORMAL_NO_DRAG);
}

TEST(MosaroValuesTest, EnumsAreRegisteredForQueuedSignals)
{
    RegisterMosaroValueTypes();
    // The lookup goes by string, so these must match the registered spelling exactly.
    for (const char* name : {"_WND_TYPE", "Btn_type_EX", "PlaybackViewType", "WndMessage_type"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
}

}  // namespace
