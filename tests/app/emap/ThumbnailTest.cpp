// The overview: its visible-area rectangle for a zoom and centre, picking a centre, folding, and
// the dots of hot points.
#include "app/emap/Thumbnail.h"

#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

namespace {

QPixmap Picture(int w, int h)
{
    QPixmap picture(w, h);
    picture.fill(Qt::darkGreen);
    return picture;
}

TEST(ThumbnailTest, VisibleRectangleFollowsZoomAndCentre)
{
    struct Row {
        const char* name;
        double zoom;
        QPoint centre;
        QSize rect;
        QPoint offset;
    };
    // The overview's picture area is 200 x 150 and the rectangle is that size divided by the zoom:
    // 1.25 gives 160 x 120. The centre is scaled down by 5 and half the rectangle taken off: 500 /
    // 5 - 80 = 20 and 375 / 5 - 60 = 15. Nothing is clamped, so a corner centre gives negative
    // offsets. In the third row 150 - 37.5 = 112.5 is expected as 113. Below zoom 1 the rectangle
    // covers everything and the centre is ignored.
    const Row rows[] = {
        {"zoomed in", 1.25, QPoint(500, 375), QSize(160, 120), QPoint(20, 15)},
        {"zoomed in, top-left", 1.25, QPoint(0, 0), QSize(160, 120), QPoint(-80, -60)},
        {"twice", 2.0, QPoint(1000, 750), QSize(100, 75), QPoint(150, 113)},
        {"whole picture fits", 0.8, QPoint(900, 100), QSize(200, 150), QPoint(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CThumbnail thumb;
        // The picture has to come first, because zoom and centre have no effect without one.
        thumb.setPicture(Picture(1000, 750));
        thumb.scaled(row.zoom);
        thumb.translate(row.centre);
        EXPECT_DOUBLE_EQ(thumb.ratio(), row.zoom);
        EXPECT_EQ(thumb.rectSize(), row.rect);
        EXPECT_EQ(thumb.offset(), row.offset);
    }
}

TEST(ThumbnailTest, WithoutAPictureZoomAndCentreDoNothing)
{
    CThumbnail thumb;
    thumb.scaled(2.0);
    thumb.translate(300, 300);
    EXPECT_DOUBLE_EQ(thumb.ratio(), 1.0);
    EXPECT_EQ(thumb.rectSize(), QSize(200, 150));
    EXPECT_EQ(thumb.offset(), QPoint(0, 0));
}

TEST(ThumbnailTest, ClickAndDragPickAPictureCentre)
{
    CThumbnail thumb;
    thumb.setPicture(Picture(1000, 750));
    thumb.showHide(true);
    QSignalSpy picked(&thumb, &CThumbnail::translateto);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 75), QPointF(100, 75), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&thumb, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(40.2, 30), QPointF(40.2, 30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&thumb, &drag);
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&thumb, &hover);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&thumb, &right);
    ASSERT_EQ(picked.count(), 2);
    // Positions are scaled up by 1000 / 200 = 5. The drag's fraction counts: 40.2 * 5 = 201, where
    // a position cut to 40 would give 200. The hover and the right press send nothing.
    EXPECT_EQ(picked.at(0).at(0).toPoint(), QPoint(500, 375));
    EXPECT_EQ(picked.at(1).at(0).toPoint(), QPoint(201, 150));
}

TEST(ThumbnailTest, FoldingAndClearing)
{
    CThumbnail thumb;
    EXPECT_EQ(thumb.size(), QSize(15, 15));
    thumb.setPicture(Picture(1000, 750));
    thumb.button()->click();
    EXPECT_TRUE(thumb.button()->isChecked());
    EXPECT_EQ(thumb.size(), QSize(201, 151));
    // The aspect is height over width: 200 * 0.5 = 100, plus one pixel, gives the 101 seen once
    // the overview is unfolded again.
    thumb.setAspect(0.5);
    thumb.showHide(true);
    EXPECT_EQ(thumb.size(), QSize(201, 101));
    // Clearing folds even with the button checked, and brings back the reset height.
    thumb.setPicture(QPixmap());
    EXPECT_EQ(thumb.size(), QSize(15, 15));
    EXPECT_TRUE(thumb.button()->isChecked());
    thumb.showHide(true);
    EXPECT_EQ(thumb.size(), QSize(201, 151));
    thumb.showHide(false);
    EXPECT_EQ(thumb.size(), QSize(15, 15));
}

TEST(ThumbnailTest, DotsOfHotPoints)
{
    CThumbnail thumb;
    thumb.setPicture(Picture(1000, 750));
    QGraphicsWidget inside;
    inside.setPos(500.4, 375.6);
    QGraphicsWidget margin;
    margin.setPos(-100, -100);
    // Dots follow the key order of the map, not the order written here, so `inside` comes first.
    // The null entry is skipped. Positions are divided by 5 and rounded, and one outside the
    // picture is kept: -100 becomes -20.
    QMap<int, QGraphicsWidget*> items{{3, &margin}, {1, &inside}, {2, nullptr}};
    thumb.setItems(items);
    EXPECT_EQ(thumb.dots(), (QList<QPoint>{QPoint(100, 75), QPoint(-20, -20)}));
    // Moving a hot point does not move its dot until the hot points are given again.
    inside.setPos(0, 0);
    EXPECT_EQ(thumb.dots().first(), QPoint(100, 75));
    thumb.updateItems(items);
    EXPECT_EQ(thumb.dots().first(), QPoint(0, 0));
}

}  // namespace
