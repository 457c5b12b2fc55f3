/*
 * Builds one cell of the grid, a title bar above a video area, and relays between the two sides.
 * Reports from the video area arrive in slots that add the cell's index and emit them as the
 * cell's own signals. In the other direction, sig_setBtnCheck, sig_resetWnd and sig_wndMesInfo are
 * connected to the cell's own slots, so emitting them on a cell updates it. Title and status are
 * stored apart and joined for the label.
 */
#include "Mosaro/VideoWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/SubWidget.h"
#include "Mosaro/UiStyleConfig.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CVideoWidget::CVideoWidget(QWidget* parent, int index)
    : QFrame(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("CVideoWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The skin is read once here, so replacing the shared skin later does not restyle existing
    // cells.
    setStyleSheet(CUiStyleConfig::GetInstance()->m_widgetStyle);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("TitleWidget"));
    m_titleBar->setFixedHeight(mosaro::kTitleBarHeight);
    m_titleLayout = new QHBoxLayout(m_titleBar);
    m_titleLayout->setSpacing(0);
    m_titleLayout->setContentsMargins(mosaro::kTitleMarginLeft, 0, mosaro::kTitleMarginRight, 0);
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLayout->addWidget(m_titleLabel);
    m_titleLayout->addStretch(1);
    m_mainLayout->addWidget(m_titleBar);

    m_videoArea = new QSubWidget(this, index);
    auto* areaLayout = new QVBoxLayout;
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(m_videoArea);
    m_mainLayout->addLayout(areaLayout);

    connect(m_videoArea, &QSubWidget::action, this, &CVideoWidget::slot_onMousePress);
    connect(m_videoArea, &QSubWidget::sig_sendPtzCommand, this, &CVideoWidget::slot_sendPtzCommand);
    connect(m_videoArea, &QSubWidget::sig_rightBtnClick, this, &CVideoWidget::slot_OnMouseRightClick);
    connect(m_videoArea, &QSubWidget::DoubleClickVideoWidget, this, &CVideoWidget::slot_dbVideoWidget);
    // These slots are virtual, so the connections reach a subclass's override. A subclass that
    // connected them again would run its slot twice per signal.
    connect(this, &CVideoWidget::sig_setBtnCheck, this, &CVideoWidget::slot_setBtnCheck);
    connect(this, &CVideoWidget::sig_resetWnd, this, &CVideoWidget::slot_resetWnd);
    connect(this, &CVideoWidget::sig_wndMesInfo, this, &CVideoWidget::slot_wndMesInfo);
    // GetSurface goes through m_videoArea, so this must come after the area is created.
    connect(GetSurface(), &QMyLabel::sig_sendClose, this, &CVideoWidget::slot_SendClose);
}

CVideoWidget::~CVideoWidget()
{
    // Only logs; the child widgets are deleted by their Qt parent.
    qDebug() << "~CVideoWidget():" << m_index;
}

void CVideoWidget::setActive(bool active)
{
    m_active = active;
    m_videoArea->SetActiveFrame(active);  // repaints the area
}

QString CVideoWidget::GetSpeedText() const
{
    return m_speedText;
}

void CVideoWidget::SetFunctionParam(int mode)
{
    m_videoArea->SetFunctionParam(mode);
}

void CVideoWidget::SetMouseCursor(int code)
{
    m_videoArea->SetMouseCursor(code);
}

QMyLabel* CVideoWidget::GetSurface() const
{
    return m_videoArea->GetSurface();
}

void CVideoWidget::slot_onMousePress(QSubWidget*)
{
    emit sig_activWnd(m_index);
}

void CVideoWidget::slot_OnMouseRightClick()
{
    // The cell is activated first, so a directly connected receiver of the right click finds that
    // already done.
    emit sig_activWnd(m_index);
    emit sig_OnMouseRightBtnClick(m_index);
}

// The area's own index is ignored; m_index is what the cell reports.
void CVideoWidget::slot_dbVideoWidget(int, int regionFlag)
{
    emit sig_dbWndclick(m_index, regionFlag);
}

void CVideoWidget::slot_sendPtzCommand(int command, int type)
{
    emit sig_sendPtzCommand(m_index, command, type);
}

void CVideoWidget::slot_RectanglePoint(QPoint start, QPoint end)
{
    emit sig_RectanglePoint(m_index, start, end);
}

void CVideoWidget::slot_SendClose()
{
    // The end of a played file closes the window's video like the stop button.
    emit sig_OnBtnClick(m_index, BTN_STOP);
}

// Does nothing here because the plain cell has no buttons; a subclass that adds some can override
// it.
void CVideoWidget::slot_setBtnCheck(Btn_type_EX, bool) {}

// Clears the stored parts as well as the label, or the next title would be shown with the old
// status. The active state is left alone.
void CVideoWidget::slot_resetWnd()
{
    m_videoArea->Reset();
    m_labelText.clear();
    m_status.clear();
    m_title.clear();
    m_titleLabel->setText(m_labelText);
    m_speedText.clear();
}

// Title and status replace only their own part, while a message goes straight to the surface and
// is not stored here. Other kinds are ignored.
void CVideoWidget::slot_wndMesInfo(WndMessage_type kind, int, QString text)
{
    switch (kind) {
    case MSG_TITLE:
        m_title = text;
        ShowLabelText();
        break;
    case MSG_STATUS:
        m_status = text;
        ShowLabelText();
        break;
    case MSG_MESSAGE:
        GetSurface()->SetMessage(text);
        break;
    default:
        break;
    }
}

void CVideoWidget::ShowLabelText()
{
    // No separator is added: "Gate" and " on" give "Gate on", so the status must bring its own
    // space.
    m_labelText = m_title + m_status;
    m_titleLabel->setText(m_labelText);
}
