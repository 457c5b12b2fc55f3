/*
 * Extends the video cell with a speed text and a configuration button in the title bar. Speed
 * messages become text here and all others go on to the base class, while a click on the button is
 * reported as two signals carrying the cell's index.
 */
#include "Mosaro/PlaybackWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/SpeedText.h"

#include <QHBoxLayout>

CPlaybackWidget::CPlaybackWidget(QWidget* parent, int index)
    : CVideoWidget(parent, index)
    , m_configButton(new CPictureIcon(TitleBar()))
{
    // The button is a child of the title bar, so it stays invisible until the bar is shown.
    TitleBar()->hide();
    m_configButton->setMaximumSize(mosaro::kTitleButtonMaxSize, mosaro::kTitleButtonMaxSize);
    m_configButton->setFocusPolicy(Qt::TabFocus);
    m_configButton->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;}QToolButton:hover{border:1px solid #cccccc;border-radius:3px;}"));
    m_configButton->loadIcon(QStringLiteral("configIcon"), false, QLatin1String(mosaro::kIconFile));
    TitleLayout()->addWidget(m_configButton);
    connect(m_configButton, &QToolButton::clicked, this, &CPlaybackWidget::slot_configClicked);
    resize(mosaro::kPlaybackCellWidth, mosaro::kPlaybackCellHeight);
    SetSpeedText(SpeedCodeText(SPEED_1));
}

void CPlaybackWidget::slot_wndMesInfo(WndMessage_type kind, int number, QString text)
{
    // For this kind the number is a speed code; an unknown code clears the text.
    if (kind == MSG_SPEED)
        SetSpeedText(SpeedCodeText(number));
    else
        CVideoWidget::slot_wndMesInfo(kind, number, text);
}

void CPlaybackWidget::slot_configClicked()
{
    // Activation goes out first, so directly connected receivers know the active cell before the
    // button event reaches them.
    emit sig_activWnd(Index());
    emit sig_OnBtnClick(Index(), BTN_CONFIG);
}
