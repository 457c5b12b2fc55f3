#include "app/mainwnd/pages/PlaceholderPages.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/mainwnd/MainTabs.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// Pages that are windows of their own appear over the main window, never in the task bar.
void MakeOwnWindow(QWidget* page)
{
    page->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    page->hide();
}

}  // namespace

CPlaceholderPage::CPlaceholderPage(const char* nameKey, QWidget* parent) : QFrame(parent)
{
    setObjectName(QLatin1String(nameKey));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(Tr(nameKey), this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
}

CPlayBackDlg::CPlayBackDlg(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CPlayBackDlg"));
    MakeOwnWindow(this);
    auto* layout = new QVBoxLayout(this);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("m_backToMonitor"));
    m_back->setText(Tr("Tab.Monitor"));
    layout->addWidget(m_back, 0, Qt::AlignLeft);
    auto* name = new QLabel(Tr("Tab.Playback"), this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name, 1);
    connect(m_back, &QToolButton::clicked, this, [this] {
        hide();
        emit sig_changeMainPage(mainwnd::kPageMonitor);
    });
}

void CPlayBackDlg::ShowAt(const QRect& geometry, bool fullScreen)
{
    setGeometry(geometry);
    if (fullScreen)
        showFullScreen();
    else
        showNormal();
    raise();
}

CAlarmNoticeBar::CAlarmNoticeBar(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("m_alarmNoticeBar"));
}

void CAlarmNoticeBar::slot_InsertOneOperatetoTalbe(long, QString text)
{
    setText(text);
}

void CAlarmNoticeBar::mousePressEvent(QMouseEvent* event)
{
    emit sig_mousePress();
    QLabel::mousePressEvent(event);
}

CAlarmNoticeWidget::CAlarmNoticeWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CAlarmNoticeWidget"));
    MakeOwnWindow(this);
}

void CAlarmNoticeWidget::slot_InsertOneAlarmToTalbe(long id)
{
    CAppContext::GetInstance()->FreeAlarmNotice(static_cast<int>(id));
}

void CAlarmNoticeWidget::slot_InsertOneSysInfo(long id, QString)
{
    CAppContext::GetInstance()->FreeAlarmNotice(static_cast<int>(id));
}

CAlarmVideoDlg::CAlarmVideoDlg(QWidget* parent) : CPlaceholderPage("Tab.AlarmVideo", parent)
{
    MakeOwnWindow(this);
}

CEMapDlg::CEMapDlg(QWidget* parent) : CPlaceholderPage("Tab.EMap", parent)
{
    MakeOwnWindow(this);
}
