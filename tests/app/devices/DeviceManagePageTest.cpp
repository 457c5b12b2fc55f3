// The device management tab offscreen: the first opening fills the device list, the side panel
// follows the skin, and search progress from another thread reaches the page queued.
#include "app/devices/DeviceManagePage.h"

#include "app/core/AppContext.h"
#include "app/devices/DeviceAddPage.h"
#include "app/devices/GroupManagerWidget.h"
#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTableWidget>

#include <thread>

namespace {

class DeviceManagePageTest : public devicestest::DevicePagesTest {
protected:
    // The skin belongs to the process-wide context, so a placement of 1 would otherwise reach the
    // tests that run later, also after a failed check.
    ~DeviceManagePageTest() override { CAppContext::GetInstance()->m_skin.sidePanelPlacement = 0; }
};

TEST_F(DeviceManagePageTest, FirstOpeningFillsTheDeviceList)
{
    CDeviceManagePage page;
    // The three devices of kPageDeviceList, with no call from the test to fill the table.
    EXPECT_EQ(3, page.DevicePage()->m_tableWidget->rowCount());
}

TEST_F(DeviceManagePageTest, SidePanelGoesRightWhenTheSkinSaysSo)
{
    for (int placement : {0, 1}) {
        // Set before the page is made, and a new page is built for each value.
        CAppContext::GetInstance()->m_skin.sidePanelPlacement = placement;
        CDeviceManagePage page;
        auto* row = static_cast<QHBoxLayout*>(page.layout());
        const QWidget* option = page.findChild<QWidget*>(QStringLiteral("option"));
        EXPECT_EQ(placement == 0 ? 0 : 1, row->indexOf(option)) << placement;
    }
}

TEST_F(DeviceManagePageTest, SearchProgressFromTheDispatchThreadArrivesQueued)
{
    CDeviceManagePage page;
    page.DevicePage()->slot_Onsearch();
    std::thread dispatch([&page] { page.SearchResult(0, 0, -1); });
    // The call from the other thread has returned by now, so a search still running shows that the
    // result was only queued. It takes effect when processEvents delivers it on this thread.
    dispatch.join();
    EXPECT_TRUE(page.DevicePage()->Search().Running());
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.DevicePage()->Search().Running());
}

TEST_F(DeviceManagePageTest, PressingAGroupNarrowsTheList)
{
    CDeviceManagePage page;
    // Group 6 holds only device 3, so one of three rows stays.
    emit page.GroupWidget()->sig_selOrg(6);
    EXPECT_EQ(1, page.DevicePage()->m_tableWidget->rowCount());
}

}  // namespace
