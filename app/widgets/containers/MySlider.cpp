/*
 * Reports the user's changes from three sources as one valueChanged signal: drags through
 * sliderMoved, page steps through actionTriggered, and the two buttons through Step. The inner
 * slider's own valueChanged is not forwarded, so a setValue call from code while the slider is not
 * held does not come back as a user change.
 */
#include "app/widgets/containers/MySlider.h"

#include "app/core/AppContext.h"
#include "app/core/util/DebugPrint.h"
#include "app/widgets/WidgetConstants.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QToolButton>

namespace {

QToolButton* MakeStepButton(QWidget* parent, const char* name, const char* group)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(widgets::kSliderButtonSize, widgets::kSliderButtonSize);
    // If the style call leaves either at 0, the button keeps the default square size set above.
    int width = 0;
    int height = 0;
    button->setStyleSheet(CAppContext::GetInstance()->GetToolButtonStyle(
        QLatin1String(group), width, height, false, false, QLatin1String(widgets::kPicSettingFile)));
    if (width > 0 && height > 0)
        button->setFixedSize(width, height);
    return button;
}

}  // namespace

CMySlider::CMySlider(QWidget* parent) : QWidget(parent)
{
    resize(widgets::kSliderWidth, widgets::kSliderHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(widgets::kSliderSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_btnSub = MakeStepButton(this, "m_btnSub", widgets::kSliderSubGroup);
    m_hSlider = new QSlider(Qt::Horizontal, this);
    m_hSlider->setObjectName(QStringLiteral("m_hSlider"));
    m_hSlider->setFocusPolicy(Qt::NoFocus);
    // With tracking off, value() keeps the old value during a drag until release, while this
    // class's valueChanged already carries the moving position.
    m_hSlider->setTracking(false);
    m_btnPlus = MakeStepButton(this, "m_btnPlus", widgets::kSliderAddGroup);
    layout->addWidget(m_btnSub);
    layout->addWidget(m_hSlider);
    layout->addWidget(m_btnPlus);
    // Links on_m_btnPlus_clicked and on_m_btnSub_clicked by object name, so both buttons must
    // exist and be named before this call, and renaming a button or its slot alone breaks the
    // link.
    QMetaObject::connectSlotsByName(this);

    connect(m_hSlider, &QSlider::sliderMoved, this, &CMySlider::valueChanged);
    connect(m_hSlider, &QSlider::actionTriggered, this, &CMySlider::slot_actionTriggered);
}

int CMySlider::value() const
{
    return m_hSlider->value();
}

void CMySlider::setRange(int minimum, int maximum)
{
    m_hSlider->setRange(minimum, maximum);
}

void CMySlider::setButtonsVisible(bool visible)
{
    m_btnPlus->setVisible(visible);
    m_btnSub->setVisible(visible);
}

void CMySlider::setValue(int value)
{
    m_hSlider->setValue(value);
}

void CMySlider::slot_actionTriggered(int action)
{
    // The slider position already holds the new value when the action is reported.
    const int position = m_hSlider->sliderPosition();
    DebugPrint("-----------%d--%d", action, position);
    // Releasing a drag can report a move action for a position that sliderMoved has already sent,
    // so page steps alone are passed on.
    if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
        emit valueChanged(position);
}

void CMySlider::on_m_btnPlus_clicked()
{
    Step(1);
}

void CMySlider::on_m_btnSub_clicked()
{
    Step(-1);
}

void CMySlider::Step(int delta)
{
    m_hSlider->setValue(m_hSlider->value() + delta);
    // The slider clamps to its range, so the value is read back: with a range of 0 to 10, a plus
    // click at 10 emits 10 again.
    emit valueChanged(m_hSlider->value());
}
