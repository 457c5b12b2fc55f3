/*
 * Checks that a collapsible section, its title and its content stay in step. A press on the title
 * reaches the section, which shows or hides the content, updates the title's expanded state and
 * emits its signals; the tests watch both ends of that path. Section prepares a shown but closed
 * section for them. The last two tests use the title alone, for its arrow geometry, its painting
 * and its click switch.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/containers/EladticTitle.h"
#include "app/widgets/containers/ElasticWnd.h"

#include <QPointer>
#include <QSignalSpy>

namespace {

// A section with an arrow title and a content widget, closed.
struct Section {
    CElasticWnd section;
    CEladticTitle* title = new CEladticTitle("Devices", 1);
    QWidget* content = new QWidget;
    Section()
    {
        section.setTitleWidget(title, true);
        section.setContentWidget(content);
        section.resize(200, 100);
        // isVisible() needs shown ancestors, so without this the content would report false even
        // when open.
        section.show();
        section.setExpanded(false);
    }
};

TEST(ElasticWndTest, ClickOnTitleOpens)
{
    Section s;
    QSignalSpy expanded(&s.section, &CElasticWnd::expanded);
    QSignalSpy active(&s.section, &CElasticWnd::sig_activeWidget);
    EXPECT_FALSE(s.content->isVisible());
    widgettest::Press(s.title, QPoint(5, 5));
    EXPECT_TRUE(s.content->isVisible());
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_EQ(expanded.at(0).at(0).value<QWidget*>(), &s.section);
    EXPECT_EQ(active.count(), 1);
    EXPECT_TRUE(s.title->isExpanded());
    EXPECT_TRUE(s.section.isExpanded());
    widgettest::Press(s.title, QPoint(5, 5));
    EXPECT_FALSE(s.content->isVisible());
    EXPECT_FALSE(s.title->isExpanded());
    // Still the one emission from opening; closing does not emit expanded.
    EXPECT_EQ(expanded.count(), 1);
}

TEST(ElasticWndTest, FixedSectionIgnoresClicks)
{
    Section s;
    // The fixture starts closed, so this call must also open the section. The press below still
    // reports the section as active but cannot close it.
    s.section.setFixedExpanded(true);
    QSignalSpy active(&s.section, &CElasticWnd::sig_activeWidget);
    widgettest::Press(s.title, QPoint(5, 5));
    EXPECT_TRUE(s.content->isVisible());
    EXPECT_TRUE(s.title->isExpanded());
    EXPECT_FALSE(s.title->isClickable());
    EXPECT_EQ(active.count(), 1);
}

TEST(ElasticWndTest, IsExpandingFalseHidesSilently)
{
    Section s;
    s.section.setExpanded(true);
    QSignalSpy expanded(&s.section, &CElasticWnd::expanded);
    EXPECT_FALSE(s.section.isExpanding(false));
    EXPECT_FALSE(s.content->isVisible());
    EXPECT_EQ(expanded.count(), 0);
}

TEST(ElasticWndTest, ReplacingContentDeletesOld)
{
    Section s;
    QPointer<QWidget> old = s.content;
    s.section.setContentWidget(new QWidget);
    // No event loop runs in between, so the old widget has to be gone as soon as setContentWidget
    // returns.
    EXPECT_TRUE(old.isNull());
}

TEST(ElasticWndTest, FalseEladticFlagIsNotTrusted)
{
    CElasticWnd section;
    // A plain QWidget passed with the flag set to true: the calls below would misuse it if the
    // flag alone decided the cast.
    section.setTitleWidget(new QWidget, true);
    section.setExpanded(true);
    section.setFixedExpanded(true);
    EXPECT_TRUE(section.isExpanded());
}

TEST(EladticTitleTest, ArrowPointsDownWhenOpenRightWhenClosed)
{
    EXPECT_EQ(CEladticTitle::ArrowPolygon(100, true), QPolygon({QPoint(84, 8), QPoint(91, 8), QPoint(87, 12)}));
    EXPECT_EQ(CEladticTitle::ArrowPolygon(100, false), QPolygon({QPoint(90, 9), QPoint(86, 5), QPoint(86, 13)}));
    CEladticTitle title("Open", 1);
    title.resize(100, 20);
    // (84, 8) lies only in the downward triangle, (86, 6) only in the rightward one.
    const auto pixel = [&title](int x, int y) { return title.grab().toImage().pixelColor(x, y); };
    // Both probes are read in both states, so a title that painted both triangles at once would
    // fail.
    title.setChecked(false);
    EXPECT_EQ(pixel(86, 6), QColor(Qt::black));
    EXPECT_NE(pixel(84, 8), QColor(Qt::black));
    title.setChecked(true);
    EXPECT_EQ(pixel(84, 8), QColor(Qt::black));
    EXPECT_NE(pixel(86, 6), QColor(Qt::black));
}

TEST(EladticTitleTest, UnclickableTitleIgnoresPress)
{
    CEladticTitle title("T", 1);
    QSignalSpy clicked(&title, &CEladticTitle::clicked);
    title.setClickable(false);
    widgettest::Press(&title, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 0);
    title.setClickable(true);
    widgettest::Press(&title, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(title.isExpanded());
}

}  // namespace
