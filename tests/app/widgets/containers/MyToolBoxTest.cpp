/*
 * Exercises the tool box, its header items and the slider with buttons. The fixture adds three
 * pages, shows the box and only then connects its recorder, so the log holds nothing from the
 * setup. Selecting a page by header press or by setCurrentItem gives the same four signals, and
 * the log keeps them as text in order, so a test can check sequence and payload together. The item
 * and slider tests use no fixture.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/containers/MySlider.h"
#include "app/widgets/containers/MyToolBox.h"
#include "app/widgets/containers/ToolBoxItem.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// A tool box of three pages, with every signal recorded in order.
class MyToolBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            m_pages[i] = new QWidget;
            m_box.addItem(QString("Page %1").arg(i), m_pages[i], 0);
        }
        m_box.show();
        connect(qOverload<QWidget*>(&CMyToolBox::currentItemChanging), "changing page");
        connect(qOverload<int>(&CMyToolBox::currentItemChanging), "changing index");
        connect(qOverload<QWidget*>(&CMyToolBox::currentItemChanged), "changed page");
        connect(qOverload<int>(&CMyToolBox::currentItemChanged), "changed index");
    }
    template <typename Signal>
    void connect(Signal signal, const char* name)
    {
        // One lambda serves both overloads: the deduced type of value picks the branch at compile
        // time. PageName takes a pointer, so the branch calling it must not be compiled for an
        // int.
        QObject::connect(&m_box, signal, &m_box, [this, name](auto value) {
            if constexpr (std::is_same_v<decltype(value), int>)
                m_log << QString("%1 %2").arg(name).arg(value);
            else
                m_log << QString("%1 %2").arg(name).arg(PageName(value));
        });
    }
    // Turns a page pointer into its position in m_pages, so page and index signals can be
    // compared; null becomes "null" and a pointer from elsewhere "?".
    QString PageName(QWidget* page) const
    {
        for (int i = 0; i < 3; ++i) {
            if (m_pages[i] == page)
                return QString::number(i);
        }
        return page == nullptr ? "null" : "?";
    }

    CMyToolBox m_box;
    QWidget* m_pages[3] = {};
    QStringList m_log;
};

TEST_F(MyToolBoxTest, NoCurrentItemAtFirst)
{
    EXPECT_EQ(m_box.currentIndex(), -1);
    EXPECT_EQ(m_box.currentWidget(), nullptr);
    for (QWidget* page : m_pages)
        EXPECT_FALSE(page->isVisible());
}

TEST_F(MyToolBoxTest, PressingSecondHeaderMakesItCurrent)
{
    widgettest::Press(m_box.item(1), QPoint(2, 2));
    // The changing pair carries what is being left, here nothing, hence null and -1; the changed
    // pair carries what was entered.
    EXPECT_EQ(m_log, QStringList({"changing page null", "changing index -1", "changed page 1", "changed index 1"}));
    EXPECT_TRUE(m_pages[1]->isVisible());
    EXPECT_TRUE(m_box.item(1)->isChecked());
    EXPECT_TRUE(m_box.item(1)->font().bold());
    EXPECT_EQ(m_box.currentIndex(), 1);
    EXPECT_EQ(m_box.currentWidget(), m_pages[1]);
}

TEST_F(MyToolBoxTest, RightPressAndForeignWidgetsChangeNothing)
{
    widgettest::Press(m_box.item(1), QPoint(2, 2), Qt::RightButton);
    QWidget stranger;
    m_box.setCurrentItem(&stranger);
    m_box.setCurrentItem(5);
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_EQ(m_box.currentIndex(), -1);
}

TEST_F(MyToolBoxTest, IndexSwitchAndNegativeIndex)
{
    m_box.setCurrentItem(2);
    m_log.clear();
    m_box.setCurrentItem(0);
    EXPECT_EQ(m_log, QStringList({"changing page 2", "changing index 2", "changed page 0", "changed index 0"}));
    EXPECT_FALSE(m_pages[2]->isVisible());
    EXPECT_TRUE(m_pages[0]->isVisible());
    m_log.clear();
    // A negative index hides the current page without a signal, yet currentIndex() still names
    // page 0 afterwards.
    m_box.setCurrentItem(-1);
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_FALSE(m_pages[0]->isVisible());
    EXPECT_EQ(m_box.currentIndex(), 0);
}

TEST_F(MyToolBoxTest, PressingCurrentHeaderRunsAgain)
{
    m_box.setCurrentItem(1);
    m_log.clear();
    widgettest::Press(m_box.item(1), QPoint(2, 2));
    // A press on the current header is not skipped: the four signals are emitted again and the
    // page stays open.
    EXPECT_EQ(m_log.size(), 4);
    EXPECT_TRUE(m_pages[1]->isVisible());
}

TEST(ToolBoxItemTest, UnskinnedItemStartsTitleAtTen)
{
    CToolBoxItem item("Title", nullptr, 7);
    EXPECT_EQ(item.textStart(), 10);
    EXPECT_TRUE(item.text().isEmpty());
    EXPECT_EQ(item.title(), "Title");
}

TEST(MySliderTest, PlusAtTheEndEmitsTheEnd)
{
    CMySlider slider;
    slider.setRange(1, 15);
    QSignalSpy spy(&slider, &CMySlider::valueChanged);
    slider.setValue(15);
    EXPECT_EQ(spy.count(), 0) << "setValue is silent";
    slider.plusButton()->click();
    ASSERT_EQ(spy.count(), 1);
    // The value was already at the maximum and cannot change, yet the click must still report 15;
    // minus then steps from 15 to 14.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 15);
    slider.minusButton()->click();
    EXPECT_EQ(slider.value(), 14);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 14);
}

TEST(MySliderTest, PageStepsEmitOtherActionsDoNot)
{
    CMySlider slider;
    slider.setRange(0, 100);
    slider.slider()->setPageStep(10);
    QSignalSpy spy(&slider, &CMySlider::valueChanged);
    slider.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 10);
    slider.slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(spy.count(), 1);
}

TEST(MySliderTest, FormAndButtons)
{
    CMySlider slider;
    EXPECT_EQ(slider.plusButton()->objectName(), "m_btnPlus");
    EXPECT_EQ(slider.plusButton()->size(), QSize(16, 16));
    EXPECT_FALSE(slider.slider()->hasTracking());
    // Children of a hidden parent report isVisible() as false, so without this the two checks
    // below would pass whatever setButtonsVisible did.
    slider.show();
    slider.setButtonsVisible(false);
    EXPECT_FALSE(slider.plusButton()->isVisible());
    EXPECT_FALSE(slider.minusButton()->isVisible());
}

}  // namespace
