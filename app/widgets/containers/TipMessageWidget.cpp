/*
 * Runs a notice from one repeating timer: m_tick counts the timeouts and decides whether the
 * window still rises, rests or closes. The pointer entering or leaving sets m_hover, which holds
 * back the closing but not the count. Selecting text or calling slot_Closewindow ends the notice
 * early.
 */
#include "app/widgets/containers/TipMessageWidget.h"

#include "app/core/AppContext.h"
#include "app/core/UrlOpener.h"
#include "app/core/util/DebugPrint.h"
#include "app/widgets/WidgetConstants.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

CTipMessageWidget::CTipMessageWidget(QWidget* parent) : CTitleDialog(parent)
{
    // The dialog deletes itself once closed, so it must be created on the heap and its pointer not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    auto* content = new QWidget(this);
    content->setObjectName(QLatin1String(widgets::kNoticeObjectName));
    content->setMinimumSize(widgets::kNoticeWidth, widgets::kNoticeHeight);
    content->resize(widgets::kNoticeWidth, widgets::kNoticeHeight);
    const QString background = CAppContext::GetInstance()->GetStyleValue(QLatin1String(widgets::kPopBackgroundKey),
                                                                         QLatin1String(widgets::kOemStyleFile));
    content->setStyleSheet(QString::fromLatin1(widgets::kNoticeStyleTemplate).arg(background));
    m_textEdit = new QTextEdit(content);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setGeometry(0, widgets::kNoticeTextTop, widgets::kNoticeWidth, widgets::kNoticeTextHeight);
    m_textEdit->setFixedSize(widgets::kNoticeWidth, widgets::kNoticeTextHeight);
    m_textEdit->setStyleSheet(QLatin1String(widgets::kNoticeTextStyle));
    m_textEdit->setAlignment(Qt::AlignJustify);
    m_contentLayout->addWidget(content);

    connect(&m_timer, &QTimer::timeout, this, &CTipMessageWidget::slot_TimerOut);
    connect(m_textEdit, &QTextEdit::selectionChanged, this, &CTipMessageWidget::slot_OpenUrl);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_available = screen->availableGeometry();
    if (!m_timer.isActive())
        m_timer.start(widgets::kNoticeStepMs);
}

CTipMessageWidget::~CTipMessageWidget()
{
    m_timer.stop();
}

void CTipMessageWidget::setText(const QString& text)
{
    // Underline and colour are set first because plain text put in by setText takes over the
    // current character format.
    m_textEdit->setFontUnderline(true);
    m_textEdit->setTextColor(Qt::blue);
    m_textEdit->setText(text);
}

QString CTipMessageWidget::FolderOfText(const QString& text)
{
    // "/data/reports/a.pdf" gives "/data/reports"; a text without a slash comes back whole.
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.left(slash);
}

void CTipMessageWidget::slot_TimerOut()
{
    // The offset from the bottom grows with the tick: a 200 high notice rising in 20 steps stands
    // 10 pixels up at tick 1 and 200 at tick 20. After that it is no longer moved.
    if (m_tick <= widgets::kNoticeRiseSteps)
        move(m_available.right() - m_own.width(),
             m_available.bottom() - (m_own.height() / widgets::kNoticeRiseSteps) * m_tick);
    ++m_tick;
    // The count goes on during a hover, so a notice kept open past the close step closes at the
    // first timeout after the pointer leaves.
    if (m_tick > widgets::kNoticeCloseStep && !m_hover) {
        hide();
        m_timer.stop();
        accept();
        emit sig_TipMessageClose();
    }
}

void CTipMessageWidget::slot_OpenUrl()
{
    // Triggered by selectionChanged, not by a click. This way out does not itself emit
    // sig_TipMessageClose.
    core::OpenUrl(QUrl::fromLocalFile(FolderOfText(m_textEdit->toPlainText())));
    done(0);
}

void CTipMessageWidget::slot_Closewindow()
{
    hide();
    done(0);
    emit sig_TipMessageClose();
}

void CTipMessageWidget::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    DebugPrint("Mouse in");
    CTitleDialog::enterEvent(event);
}

void CTipMessageWidget::leaveEvent(QEvent* event)
{
    DebugPrint("--Mouse out");
    m_hover = false;
    CTitleDialog::leaveEvent(event);
}

void CTipMessageWidget::resizeEvent(QResizeEvent* event)
{
    // slot_TimerOut takes the width and height of the notice from here.
    m_own = geometry();
    CTitleDialog::resizeEvent(event);
}
