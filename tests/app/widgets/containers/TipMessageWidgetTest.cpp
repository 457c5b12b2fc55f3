/*
 * Steps a pop-up notice by hand through its rise, rest and close, and checks what it opens. The
 * fixture stops the step timer and calls slot_TimerOut itself, so position and closing depend on
 * the number of steps, not on the clock. The notice deletes itself once closed, hence the QPointer
 * and the explicit runs of deferred deletes. URLs go to a recorder in place of the real opener.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/core/UrlOpener.h"
#include "app/widgets/containers/TipMessageWidget.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>

namespace {

using widgettest::RunDeferredDeletes;

// A notice 185 pixels high whose timer the test drives by hand; opened URLs are recorded.
class TipMessageWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::SetUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        m_notice = new CTipMessageWidget;
        m_notice->stepTimer().stop();
        m_notice->show();
        m_notice->resize(300, 185);
    }
    void TearDown() override
    {
        // The recorder captures this, so it has to be withdrawn before the fixture is destroyed.
        core::SetUrlOpener(core::UrlOpener());
        // Null if the notice already deleted itself; deleting null does nothing.
        delete m_notice.data();
        RunDeferredDeletes();
    }
    void Steps(int n)
    {
        // Ends early once the notice is gone, since the pointer then reads null.
        for (int i = 0; i < n && m_notice; ++i)
            m_notice->slot_TimerOut();
    }

    QPointer<CTipMessageWidget> m_notice;
    QList<QUrl> m_opened;
};

TEST_F(TipMessageWidgetTest, RisesOneTwentiethPerStepAndRests)
{
    ASSERT_EQ(m_notice->height(), 185);
    const QRect area = m_notice->availableArea();
    struct Case { int steps; int risen; };
    // Steps add up from row to row: 185 / 20 is 9 in whole pixels, so 1 step gives 9, 2 give 18,
    // 20 give 180, and 5 more leave it at 180.
    const Case cases[] = {{1, 9}, {1, 18}, {18, 180}, {5, 180}};
    for (const Case& row : cases) {
        Steps(row.steps);
        EXPECT_EQ(m_notice->x(), area.right() - m_notice->width());
        EXPECT_EQ(m_notice->y(), area.bottom() - row.risen) << row.steps;
    }
}

TEST_F(TipMessageWidgetTest, ClosesAfterSixSecondsUnlessHovered)
{
    QSignalSpy closed(m_notice.data(), &CTipMessageWidget::sig_TipMessageClose);
    widgettest::Enter(m_notice);
    // The counter reads 60 after 59 steps, and the next step would close an unhovered notice.
    // Hovering holds it open for ten more; the first step after leaving closes it.
    Steps(59);
    EXPECT_EQ(m_notice->tick(), 60);
    Steps(10);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(m_notice->isVisible());
    widgettest::Leave(m_notice);
    Steps(1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(m_notice->result(), 1);
    RunDeferredDeletes();
    EXPECT_TRUE(m_notice.isNull());
}

TEST_F(TipMessageWidgetTest, UnhoveredClosesAtStepSixty)
{
    QSignalSpy closed(m_notice.data(), &CTipMessageWidget::sig_TipMessageClose);
    Steps(59);
    EXPECT_EQ(closed.count(), 0);
    Steps(1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(m_notice->stepTimer().isActive());
}

TEST_F(TipMessageWidgetTest, CloseButtonEmitsAndDeletes)
{
    QSignalSpy closed(m_notice.data(), &CTipMessageWidget::sig_TipMessageClose);
    m_notice->closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    RunDeferredDeletes();
    EXPECT_TRUE(m_notice.isNull());
}

TEST_F(TipMessageWidgetTest, SelectingTheTextOpensItsFolderWithoutSignal)
{
    QSignalSpy closed(m_notice.data(), &CTipMessageWidget::sig_TipMessageClose);
    m_notice->setText("a/b/c.jpg");
    m_notice->findChild<QTextEdit*>("textEdit")->selectAll();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.at(0), QUrl::fromLocalFile("a/b"));
    EXPECT_EQ(closed.count(), 0);
    RunDeferredDeletes();
    EXPECT_TRUE(m_notice.isNull());
}

TEST(TipMessageFolderTest, FolderOfText)
{
    struct Case { const char* text; const char* folder; };
    const Case cases[] = {{"a/b/c.jpg", "a/b"}, {"/pics/x.bmp", "/pics"}, {"plain", "plain"}, {"", ""}};
    for (const Case& row : cases)
        EXPECT_EQ(CTipMessageWidget::FolderOfText(row.text), QString(row.folder)) << row.text;
}

}  // namespace
