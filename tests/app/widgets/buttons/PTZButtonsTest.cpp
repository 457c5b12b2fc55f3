/*
 * Checks a round control pad from its geometry up to its clicks. Sixteen points on an outer and an
 * inner circle are joined into sector polygons, and the buttons all fill the same square, so masks
 * decide which one lies under the pointer. The tests therefore start with bare coordinates and
 * then ask the finished pad what it finds at chosen points.
 */
#include "WidgetTestApp.h"

#include "app/widgets/buttons/PTZButtons.h"
#include "app/widgets/buttons/PtzRing.h"
#include "app/widgets/buttons/PushButton.h"

#include <QTest>

namespace {

PTZ_PAD_SKIN Skin(int outRadius, int inRadius)
{
    PTZ_PAD_SKIN skin;
    skin.size = QSize(127, 127);
    skin.outRadius = outRadius;
    skin.inRadius = inRadius;
    skin.normal = "n.png";
    skin.hover = "h.png";
    skin.checked = "c.png";
    return skin;
}

TEST(PtzRingTest, UpSectorOfDefaultRadii)
{
    const QPolygon outer = ptzring::RingPoints(62, 62);
    const QPolygon inner = ptzring::RingPoints(62, 25);
    // Sector 0 runs along outer points 15, 0 and 1, then back along inner points 1, 0 and 15.
    // Outer point 1 lies 22.5 degrees from the top: 62 + 62 * sin = 85.7, rounded to 86, and 62 -
    // 62 * cos = 4.7, rounded to 5.
    const QPolygon up = ptzring::SectorPolygon(outer, inner, 0);
    EXPECT_EQ(up, QPolygon({QPoint(38, 5), QPoint(62, 0), QPoint(86, 5), QPoint(72, 39), QPoint(62, 37),
                            QPoint(52, 39)}));
}

TEST(PtzRingTest, AxisPointsAndMirroredQuadrants)
{
    const QPolygon ring = ptzring::RingPoints(62, 62);
    struct Case { int k; QPoint expected; };
    // Point 0 is the top and the numbers run clockwise, a quarter turn every four. Points 1, 7, 9
    // and 15 mirror each other around the centre (62, 62): x is 86 or 38, y is 5 or 119.
    const Case cases[] = {{0, {62, 0}},   {4, {124, 62}},  {8, {62, 124}}, {12, {0, 62}},
                          {1, {86, 5}},   {7, {86, 119}},  {9, {38, 119}}, {15, {38, 5}},
                          {2, {106, 18}}, {3, {119, 38}}};
    for (const Case& row : cases)
        EXPECT_EQ(ring.at(row.k), row.expected) << row.k;
}

TEST(PTZButtonsTest, PartsAreMaskedAndPlaced)
{
    CPTZButtons pad(Skin(62, 25), nullptr);
    EXPECT_EQ(pad.size(), QSize(127, 127));
    // childAt respects masks, which is why buttons of equal size and position can still be told
    // apart. The corner (2, 2) is about 85 pixels from the centre, beyond the radius of 62.
    EXPECT_EQ(pad.childAt(62, 10), pad.m_btnUp);
    EXPECT_EQ(pad.childAt(115, 62), pad.m_btnRight);
    EXPECT_EQ(pad.childAt(62, 115), pad.m_btnDown);
    EXPECT_EQ(pad.childAt(10, 62), pad.m_btnLeft);
    EXPECT_EQ(pad.childAt(100, 24), pad.m_btnUpRight);
    EXPECT_EQ(pad.childAt(24, 24), pad.m_btnUpLeft);
    EXPECT_EQ(pad.childAt(62, 62), pad.m_btnCenter);
    EXPECT_EQ(pad.childAt(2, 2), nullptr) << "a corner lies outside every mask";
    EXPECT_EQ(pad.childAt(125, 125), nullptr);
    EXPECT_EQ(pad.m_btnUp->size(), QSize(127, 127));
    EXPECT_EQ(pad.m_btnUp->pos(), QPoint(0, 0));
    EXPECT_EQ(pad.m_btnUp->styleSheet(), "QToolButton{border: 1px outset rgb(19, 19, 19);}");
    EXPECT_EQ(pad.styleSheet(),
              "QToolButton{background-image:url(n.png);} QToolButton:hover{background-image:url(h.png);}\t\t"
              "QToolButton:pressed,QToolButton:checked{background-image:url(c.png);}");
}

TEST(PTZButtonsTest, WithoutRadiiNothingIsClickable)
{
    CPTZButtons pad(Skin(0, 0), nullptr);
    // The middle is tried as well: with an inner radius of 0 not even the centre button can be
    // hit.
    for (QPoint p : {QPoint(0, 0), QPoint(62, 62), QPoint(62, 10), QPoint(126, 126)})
        EXPECT_EQ(pad.childAt(p), nullptr) << p.x() << "," << p.y();
}

TEST(PTZButtonsTest, CentreTogglesSectorsStayUnchecked)
{
    CPTZButtons pad(Skin(62, 25), nullptr);
    QTest::mouseClick(pad.m_btnCenter, Qt::LeftButton, {}, QPoint(62, 62));
    EXPECT_TRUE(pad.m_btnCenter->isChecked());
    QTest::mouseClick(pad.m_btnCenter, Qt::LeftButton, {}, QPoint(62, 62));
    EXPECT_FALSE(pad.m_btnCenter->isChecked());
    // The click point is given because the default is the middle of the widget, which belongs to
    // the centre button's area.
    QTest::mouseClick(pad.m_btnUp, Qt::LeftButton, {}, QPoint(62, 10));
    EXPECT_FALSE(pad.m_btnUp->isChecked());
}

}  // namespace
