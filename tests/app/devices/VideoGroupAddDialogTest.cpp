// The video-group name dialog: it lists the video groups only and returns the chosen or typed name.
#include "app/devices/VideoGroupAddDialog.h"

#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstring>

namespace {

class VideoGroupAddDialogTest : public devicestest::DevicePagesTest {};

TEST_F(VideoGroupAddDialogTest, ListsOnlyVideoGroupsAndReturnsTheText)
{
    {
        CVideoGroupAddDialog empty;
        EXPECT_EQ(0, empty.m_cmb->count());
        // With no group to choose, the name can still be typed, so the box must stay editable.
        empty.m_cmb->lineEdit()->setText(QStringLiteral("Night"));
        empty.slot_btnOk();
        EXPECT_EQ(QDialog::Accepted, empty.result());
        EXPECT_EQ(QStringLiteral("Night"), empty.GroupName());
    }
    ORG_INFO watch;
    watch.OrgType = 1;
    std::strcpy(watch.OrgName, "Watch");
    // The group has to exist before the next dialog is built, because the test expects it in the
    // list straight after construction.
    ASSERT_GT(center.AddGroup(watch), 0);
    CVideoGroupAddDialog dialog;
    ASSERT_EQ(1, dialog.m_cmb->count());
    EXPECT_EQ(QStringLiteral("Watch"), dialog.m_cmb->itemText(0));
    // Nothing is picked here: the first entry is already current, so OK returns it.
    dialog.slot_btnOk();
    EXPECT_EQ(QStringLiteral("Watch"), dialog.GroupName());
    CVideoGroupAddDialog cancelled;
    cancelled.slot_btnCancel();
    EXPECT_EQ(QDialog::Rejected, cancelled.result());
    // The group "Watch" is listed here too, yet after Cancel the name must stay empty.
    EXPECT_TRUE(cancelled.GroupName().isEmpty());
}

}  // namespace
