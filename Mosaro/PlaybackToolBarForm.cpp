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

constexpr int kUnlimited = QWIDGETSIZE_MAX;

template <class Button>
Button* MakeButton(QWidget* parent, const char* name, int minWidth, int minHeight, int maxWidth)
{
    auto* button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(minWidth, minHeight);
    button->setMaximumSize(maxWidth, kPlaybackButtonSize);
    return button;
}

QHBoxLayout* Row(const char* name, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(spacing);
    return row;
}

}  // namespace

void CPlaybackToolBar::BuildForm()
{
    setObjectName(QStringLiteral("CPlaybackToolBar"));
    resize(mosaro::kPlaybackBarWidth, mosaro::kPlaybackBarHeight);
    setMinimumHeight(mosaro::kPlaybackBarMinHeight);
    setMaximumHeight(mosaro::kPlaybackBarHeight);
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
    row->setContentsMargins(styleLeft, 0, 0, 0);

    const int size = kPlaybackButtonSize;
    m_playBtn = MakeButton<CVideoPicButton>(buttonRow, "m_playBtn", size, size, size);
    row->addWidget(m_playBtn);

    QHBoxLayout* speed = Row("horizontalLayout", 3);
    m_slowBtn = MakeButton<CVideoPicButton>(buttonRow, "m_slowBtn", size, size, size);
    m_stopBtn = MakeButton<CVideoPicButton>(buttonRow, "m_stopBtn", size, kPlaybackButtonMinHeight, size);
    m_quickBtn = MakeButton<CVideoPicButton>(buttonRow, "m_quickBtn", size, kPlaybackButtonMinHeight, size);
    for (QWidget* w : std::initializer_list<QWidget*>{m_slowBtn, m_stopBtn, m_quickBtn})
        speed->addWidget(w);
    row->addLayout(speed);

    QHBoxLayout* files = Row("horizontalLayout_2", 3);
    m_openBtn = MakeButton<CVideoPicButton>(buttonRow, "m_openBtn", size, kPlaybackButtonMinHeight, size);
    m_screenshotBtn = MakeButton<CVideoPicButton>(buttonRow, "m_screenshotBtn", size, size, size);
    m_saveBtn = MakeButton<CVideoPicButton>(buttonRow, "m_saveBtn", size, kPlaybackButtonMinHeight, size);
    for (QWidget* w : std::initializer_list<QWidget*>{m_openBtn, m_screenshotBtn, m_saveBtn})
        files->addWidget(w);
    row->addLayout(files);

    QHBoxLayout* sound = Row("horizontalLayout_3", 3);
    m_audioBtn = new CPictureIcon(buttonRow);
    m_audioBtn->setObjectName(QStringLiteral("m_audioBtn"));
    m_audioBtn->setMaximumSize(size, size);
    m_audioSlider = new QSlider(Qt::Horizontal, buttonRow);
    m_audioSlider->setObjectName(QStringLiteral("m_audioSlider"));
    m_audioSlider->setMinimumSize(mosaro::kAudioSliderWidth, 0);
    m_audioSlider->setMaximumSize(mosaro::kAudioSliderWidth, size);
    sound->addWidget(m_audioBtn);
    sound->addWidget(m_audioSlider);
    row->addLayout(sound);

    m_typeBtn = MakeButton<CVideoPicButton>(buttonRow, "m_typeBtn", size, size, kUnlimited);
    m_btn4 = MakeButton<CVideoPicButton>(buttonRow, "m_btn4", size, size, kUnlimited);
    m_btn8 = MakeButton<CVideoPicButton>(buttonRow, "m_btn8", size, size, kUnlimited);
    for (QWidget* w : std::initializer_list<QWidget*>{m_typeBtn, m_btn4, m_btn8})
        row->addWidget(w);
    row->addItem(new QSpacerItem(212, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(buttonRow);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("widget"));
    band->setMinimumSize(0, mosaro::kPlaybackBandHeight);
    band->setMaximumSize(kUnlimited, mosaro::kPlaybackBandHeight);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    bandLayout->setSpacing(0);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    m_fileTypeWidget = new CLinSliderWidget(band);
    m_fileTypeWidget->setObjectName(QStringLiteral("m_fileTypeWidget"));
    m_fileTypeWidget->setMinimumSize(0, mosaro::kPlaybackBandHeight);
    m_fileTypeWidget->setMaximumSize(kUnlimited, mosaro::kPlaybackBandHeight);
    auto* fileLayout = new QVBoxLayout(m_fileTypeWidget);
    fileLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    fileLayout->setSpacing(6);
    fileLayout->setContentsMargins(11, 11, 11, 11);
    m_timerTypeWidget = new CPlaybackSliderWidget(band);
    m_timerTypeWidget->setObjectName(QStringLiteral("m_timerTypeWidget"));
    m_timerTypeWidget->setMinimumSize(0, mosaro::kPlaybackBandHeight);
    m_timerTypeWidget->setMaximumSize(kUnlimited, mosaro::kPlaybackBandHeight);
    bandLayout->addWidget(m_fileTypeWidget);
    bandLayout->addWidget(m_timerTypeWidget);
    column->addWidget(band);

    setWindowTitle(QStringLiteral("CPlaybackToolBar"));
}
