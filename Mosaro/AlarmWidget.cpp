/*
 * Extends the common cell with a stop button in its title bar. A click runs slot_onStopClick,
 * which reports through two of the cell's signals, each carrying the cell's index.
 */
#include "Mosaro/AlarmWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/VideoPicButton.h"

#include <QHBoxLayout>

CAlarmWidget::CAlarmWidget(QWidget* parent, int index)
    : CVideoWidget(parent, index)
    , m_stopButton(new CVideoPicButton(TitleBar()))
{
    m_stopButton->setMaximumSize(mosaro::kTitleButtonMaxSize, mosaro::kTitleButtonMaxSize);
    m_stopButton->setFocusPolicy(Qt::TabFocus);
    m_stopButton->setStyleSheet(QStringLiteral("QToolButton{border:0px;}"
                                               "QToolButton:hover{border:1px solid #cccccc;"
                                               "border-radius:3px;"
                                               "}"));
    m_stopButton->loadPictures(QLatin1String(mosaro::kAlarmStopGroup), false, QLatin1String(mosaro::kPictureFile));
    TitleLayout()->addWidget(m_stopButton);
    connect(m_stopButton, &QToolButton::clicked, this, &CAlarmWidget::slot_onStopClick);
}

void CAlarmWidget::slot_onStopClick()
{
    // Activation goes first: ConnectCellToGrid joins this signal to the grid's slot_setActiveWnd,
    // so this cell is already the active one when the stop click reaches the grid.
    emit sig_activWnd(Index());
    emit sig_OnBtnClick(Index(), BTN_STOP);
}
