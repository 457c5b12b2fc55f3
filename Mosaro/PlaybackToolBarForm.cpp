// The form of the playback toolbar: the button row over the band of the two sliders.
#include "Mosaro/LinSliderWidget.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/PlaybackSliderWidget.h"
#include "Mosaro/PlaybackToolBar.h"
#include "Mosaro/VideoPicButton.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

using mosaro::kPlaybackButtonMinHeight;
using mosaro::kPlaybackButtonSize;

namespace {

// Qt's own default maximum size, so passing it leaves that dimension without an upper limit.
constexpr int kUnlimited = QWIDGETSIZE_MAX;

// A button of the row: 27 wide at least, 27 high at most.
CVideoPicButton* MakeButton(QWidget* parent, const char* name, int minHeight, int maxWidth = kPlaybackButtonSize)
{
    // The minimum width equals the default maxWidth, so a button made without that argument is
    // exactly as wide as kPlaybackButtonSize. The height is fixed too when minHeight is that same
    // size; a lower minHeight lets the layout flatten the button.
    auto* button = new CVideoPicButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(kPlaybackButtonSize, minHeight);
    button->setMaximumSize(maxWidth, kPlaybackButtonSize);
    return button;
}

// A widget of the 85-pixel band under the buttons.
template <class Widget>
Widget* Band(Widget* widget, const char* name)
{
    // Equal minimum and maximum heights fix the height, while the width may run from 0 upwards.
    // The pointer comes back with its own type, so a call can wrap `new` and still be assigned to
    // a typed member.
    widget->setObjectName(QLatin1String(name));
    widget->setMinimumSize(0, mosaro::kPlaybackBandHeight);
    widget->setMaximumSize(kUnlimited, mosaro::kPlaybackBandHeight);
    return widget;
}

// Lays the widgets out from left to right in list order. The row has no parent yet: the caller
// must hand it to addLayout, which takes it over.
QHBoxLayout* Row(const char* name, int spacing, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(spacing);
    for (QWidget* w : widgets)
        row->addWidget(w);
    return row;
}

}  // namespace

void CPlaybackToolBar::BuildForm()
{
    setObjectName(QStringLiteral("CPlaybackToolBar"));
    // The bar starts at its maximum height, so from here it can only become lower, down to
    // kPlaybackBarMinHeight.
    resize(mosaro::kPlaybackBarWidth, mosaro::kPlaybackBarHeight);
    setMinimumHeight(mosaro::kPlaybackBarMinHeight);
    setMaximumHeight(mosaro::kPlaybackBarHeight);
    // The side margins follow the current style, while those above and below are fixed at 2 pixels
    // in the column.
    const int styleLeft = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int styleRight = style()->pixelMetric(QStyle::PM_LayoutRightMargin);

    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(2);
    column->setContentsMargins(styleLeft, 2, styleRight, 2);

    auto* buttonRow = new QWidget(this);
    buttonRow->setObjectName(QStringLiteral("widget_2"));
    buttonRow->setMinimumSize(0, kPlaybackButtonSize);
    buttonRow->setMaximumSize(kUnlimited, kPlaybackButtonSize);
    auto* row = new QHBoxLayout(buttonRow);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setSpacing(9);
    // This left margin comes on top of the column's: with a style margin of 11 the first button
    // starts 22 pixels in.
    row->setContentsMargins(styleLeft, 0, 0, 0);

    // Buttons made with `size` as minimum height cannot be flattened; those made with `low` may go
    // down to kPlaybackButtonMinHeight.
    const int size = kPlaybackButtonSize;
    const int low = kPlaybackButtonMinHeight;
    m_playBtn = MakeButton(buttonRow, "m_playBtn", size);
    row->addWidget(m_playBtn);
    m_slowBtn = MakeButton(buttonRow, "m_slowBtn", size);
    m_stopBtn = MakeButton(buttonRow, "m_stopBtn", low);
    m_quickBtn = MakeButton(buttonRow, "m_quickBtn", low);
    // Widgets inside a group stand 3 pixels apart, while the outer row keeps 9 pixels between
    // groups.
    row->addLayout(Row("horizontalLayout", 3, {m_slowBtn, m_stopBtn, m_quickBtn}));
    m_openBtn = MakeButton(buttonRow, "m_openBtn", low);
    m_screenshotBtn = MakeButton(buttonRow, "m_screenshotBtn", size);
    m_saveBtn = MakeButton(buttonRow, "m_saveBtn", low);
    row->addLayout(Row("horizontalLayout_2", 3, {m_openBtn, m_screenshotBtn, m_saveBtn}));

    m_audioBtn = new CPictureIcon(buttonRow);
    m_audioBtn->setObjectName(QStringLiteral("m_audioBtn"));
    // Only a maximum is set, so the layout may make the icon smaller than a button.
    m_audioBtn->setMaximumSize(size, size);
    m_audioSlider = new QSlider(Qt::Horizontal, buttonRow);
    m_audioSlider->setObjectName(QStringLiteral("m_audioSlider"));
    // The width is fixed by equal limits; the height may vary up to that of a button.
    m_audioSlider->setMinimumSize(mosaro::kAudioSliderWidth, 0);
    m_audioSlider->setMaximumSize(mosaro::kAudioSliderWidth, size);
    row->addLayout(Row("horizontalLayout_3", 3, {m_audioBtn, m_audioSlider}));

    // These three may grow past the usual button width because their maximum is unlimited.
    m_typeBtn = MakeButton(buttonRow, "m_typeBtn", size, kUnlimited);
    m_btn4 = MakeButton(buttonRow, "m_btn4", size, kUnlimited);
    m_btn8 = MakeButton(buttonRow, "m_btn8", size, kUnlimited);
    // Added straight to the outer row, so they stand 9 pixels apart instead of the 3 of a group.
    for (QWidget* w : std::initializer_list<QWidget*>{m_typeBtn, m_btn4, m_btn8})
        row->addWidget(w);
    // The expanding spacer comes last and claims spare width at the right end, which keeps the
    // groups before it together on the left.
    row->addItem(new QSpacerItem(212, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(buttonRow);

    auto* band = Band(new QWidget(this), "widget");
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    bandLayout->setSpacing(0);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    // Each slider widget is as high as the whole band, so the band has room for one of them at a
    // time. Which one shows is not decided here.
    m_fileTypeWidget = Band(new CLinSliderWidget(band), "m_fileTypeWidget");
    auto* fileLayout = new QVBoxLayout(m_fileTypeWidget);
    fileLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    fileLayout->setSpacing(6);
    fileLayout->setContentsMargins(11, 11, 11, 11);
    m_timerTypeWidget = Band(new CPlaybackSliderWidget(band), "m_timerTypeWidget");
    bandLayout->addWidget(m_fileTypeWidget);
    bandLayout->addWidget(m_timerTypeWidget);
    column->addWidget(band);

    setWindowTitle(QStringLiteral("CPlaybackToolBar"));
}
