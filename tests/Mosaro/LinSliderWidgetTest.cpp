/*
 * Checks the slider inside CLinSliderWidget: its place is worked out when the widget paints, and
 * its range, value and press signals pass through the outer widget.
 */
#include "Mosaro/LinSliderWidget.h"

#include "tests/app/widgets/WidgetTestApp.h"

#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

TEST(LinSliderWidgetTest, SliderFollowsTheRulerAtEveryPaint)
{
    CLinSliderWidget progress;
    progress.setRange(0, 1000);
    progress.resize(672, 85);
    progress.show();
    // grab() forces a paint, which is when the slider is laid out; resize() alone is not relied
    // on.
    progress.grab();
    const QRect slider = progress.Slider()->geometry();
    // 16 pixels stay free on each side: (672 - 32) / 20 = 32 per division, so 640 wide, with its
    // top at 42 - 10 = 32.
    EXPECT_EQ(QPoint(16, 85 / 2 - 10), slider.topLeft());
    EXPECT_EQ(640, slider.width());
    progress.resize(372, 85);
    progress.grab();
    EXPECT_EQ(340, progress.Slider()->width());  // (372 - 32) / 20 = 17 per division
}

TEST(LinSliderWidgetTest, RangeValueAndRelays)
{
    CLinSliderWidget progress;
    progress.setRange(100, 1100);
    EXPECT_EQ(100, progress.Slider()->minimum());
    EXPECT_EQ(1100, progress.Slider()->maximum());
    progress.setValue(600);
    EXPECT_EQ(600, progress.value());
    // A value past the maximum is clamped to it.
    progress.setValue(5000);
    EXPECT_EQ(1100, progress.value());
    QSignalSpy pressed(&progress, &CLinSliderWidget::sliderPressed);
    QSignalSpy released(&progress, &CLinSliderWidget::sliderReleased);
    progress.Slider()->setSliderDown(true);
    progress.Slider()->setSliderDown(false);
    EXPECT_EQ(1, pressed.count());
    EXPECT_EQ(1, released.count());
}

}  // namespace
