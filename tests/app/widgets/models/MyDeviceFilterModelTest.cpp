/*
 * Filters the shared device tree by the kind letter of each row. Flags are turned into a pattern
 * over role 42, and the surviving rows are compared with expected outlines. All three layers are
 * process-wide singletons, so each test sets them up and releases them again.
 */
#include "DeviceTreeFixture.h"
#include "WidgetTestApp.h"

#include "app/widgets/models/MyDeviceFilterModel.h"
#include "app/widgets/models/MyDeviceListModel.h"

namespace {

using treetest::Outline;

// The process-wide filter over the process-wide tree of a loaded process-wide data center.
class DeviceFilterModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data center is loaded before the filter is requested, so that the tree under the
        // filter has devices to show.
        m_loaded = std::make_unique<coretest::LoadedDataCenter>(*CDataCenter::GetInstance(), treetest::kTreeDeviceList);
        m_filter = CMyDeviceFilterModel::GetInstance();
    }
    // Released from the top down: the filter uses the tree, and the tree uses the data center.
    void TearDown() override
    {
        CMyDeviceFilterModel::ReleaseInstance();
        CMyDeviceListModel::ReleaseInstance();
        CDataCenter::ReleaseInstance();
    }
    std::unique_ptr<coretest::LoadedDataCenter> m_loaded;
    CMyDeviceFilterModel* m_filter = nullptr;
};

TEST_F(DeviceFilterModelTest, SetUpOnTheSharedTree)
{
    EXPECT_EQ(CMyDeviceFilterModel::GetInstance(), m_filter);
    EXPECT_EQ(m_filter->sourceModel(), CMyDeviceListModel::GetInstance());
    EXPECT_EQ(m_filter->filterRole(), 42);
    EXPECT_EQ(m_filter->filterKeyColumn(), 0);
    EXPECT_EQ(Outline(*m_filter, true).size(), Outline(*CMyDeviceListModel::GetInstance(), true).size());
}

TEST_F(DeviceFilterModelTest, FlagsChooseKinds)
{
    const int all = Outline(*CMyDeviceListModel::GetInstance(), true).size();
    struct Case { int flags; const char* pattern; QStringList outline; int rows; };
    // Flags add up: 1 is R, 2 is E, 4 is D and 8 is C, so 5 gives "[RD]". Flag 8 alone shows
    // nothing, because the groups above the channels fail the test. Flag 0 gives a pattern that
    // can match nothing. An empty outline means that only the row count is compared.
    const Case cases[] = {
        {15, "[REDC]", {}, all},
        {3, "[RE]", {"Root", " North", "  Gate", "  Hall", " South", "  Cam 192.168.1.5", "  CAM 192x168x1", " East",
                     "  Deep", "   Deep cam"}, 10},
        {5, "[RD]", {"Root", " North", "  Hall", "   10.0.0.2", " South", " East", "  Deep"}, 7},
        {8, "[C]", {}, 0},
        {0, "(?!)", {}, 0},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(CMyDeviceFilterModel::TypeFilterPattern(row.flags), row.pattern);
        m_filter->SetTypeFilter(row.flags);
        const QStringList outline = Outline(*m_filter, true);
        EXPECT_EQ(outline.size(), row.rows) << row.flags;
        if (!row.outline.isEmpty()) {
            EXPECT_EQ(outline, row.outline) << row.flags;
        }
    }
}

}  // namespace
