// The picture list: right clicks report the current entry, also on the empty area, and only
// entries of the list count as its own.
#include "app/emap/ListWidgetWithDrag.h"

#include "app/emap/MyListWidgetItem.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

namespace {

// Sends a press and then its release straight to the widget, without the window system, so each
// call is one complete click. The release names the button that went up but lists none as held, as
// Qt does for a real one.
void Press(QWidget* target, Qt::MouseButton button, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(QPointF(at)), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

TEST(ListWidgetWithDragTest, RightClicksReportTheCurrentEntry)
{
    CListWidgetWithDrag list;
    list.resize(300, 200);
    QList<CMyListWidgetItem*> clicked;
    QObject::connect(&list, &CListWidgetWithDrag::itemRclicked, [&clicked](CMyListWidgetItem* item) { clicked.append(item); });
    // Events go to the viewport because a Qt item view takes its mouse input there. With no entry
    // there is no current item, so nothing may be reported.
    Press(list.viewport(), Qt::RightButton, QPoint(250, 180));
    EXPECT_EQ(clicked.count(), 0) << "no current entry";

    auto* first = new CMyListWidgetItem(QIcon(), QStringLiteral("Hall"), &list);
    new CMyListWidgetItem(QIcon(), QStringLiteral("Yard"), &list);
    list.setCurrentItem(first);
    // The point is near the lower right corner, well below two short rows, so the entry reported
    // is the current one and not one under the mouse.
    Press(list.viewport(), Qt::RightButton, QPoint(250, 180));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0), first);
    Press(list.viewport(), Qt::LeftButton, QPoint(250, 180));
    EXPECT_EQ(clicked.count(), 1);

    // Made without a list, so it dies with this scope, while the two entries above are deleted by
    // the list that holds them.
    CMyListWidgetItem stray(QIcon(), QStringLiteral("Stray"));
    EXPECT_TRUE(list.holds(first));
    EXPECT_FALSE(list.holds(&stray));
    EXPECT_FALSE(list.holds(nullptr));
}

}  // namespace
