/*
 * Builds a fixed 56 by 218 pixel panel from small tool buttons and a vertical slider. All of them
 * are children of the panel, so Qt deletes them with it. Nothing is connected here: the public
 * pointers are there for other code to use.
 */
#include "app/emap/MapControlPanel.h"

#include "app/emap/EmapConstants.h"

#include <QSlider>
#include <QToolButton>

namespace {

QToolButton* Button(QWidget* parent, const char* name, const QRect& geometry, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setIcon(QIcon(QLatin1String(icon)));
    // Without focus, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

CMapControlPanel::CMapControlPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ContralPanel"));
    setWindowTitle(QStringLiteral("Form"));
    resize(56, 218);
    setStyleSheet(QStringLiteral("QToolButton{border:1px solid rgb(102, 136, 204);border-radius:4px;}\n"
                                 "QToolButton:pressed{border-style:inset;}"));
    up = Button(this, "up", QRect(20, 0, 16, 16), ":/images/up.png");
    down = Button(this, "down", QRect(20, 40, 16, 16), ":/images/down.png");
    left = Button(this, "left", QRect(10, 20, 16, 16), ":/images/left.png");
    right = Button(this, "right", QRect(30, 20, 16, 16), ":/images/right.png");
    slider = new QSlider(Qt::Vertical, this);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setGeometry(18, 72, 21, 131);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical{width:10px;border-image:url(:/images/groove.png);margin:3px;}"
        "QSlider::handle:vertical{border-image:url(:/images/block.png);width:20px;height:9px;margin:0px -3px;}"));
    // The range comes before the value, since a slider clamps a new value to the range it has at
    // that moment.
    slider->setRange(emap::kZoomMin, emap::kZoomMax);
    slider->setValue(emap::kZoomStart);
    // Made after the slider, so it lies on top where they overlap: the slider reaches down to y
    // 202 and this button starts at 200.
    smaller = Button(this, "smaller", QRect(20, 200, 16, 16), ":/images/smaller.png");
    larger = Button(this, "larger", QRect(20, 59, 16, 16), ":/images/larger.png");
}
