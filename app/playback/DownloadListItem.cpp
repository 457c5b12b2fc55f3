/*
 * Builds one download row and turns its buttons into signals that carry the row itself, leaving
 * the work on the task to the receiver. Percentage and state share one label, so whichever of
 * SetProgress and SetStatusText ran last is what shows. The status passed through setData decides
 * whether the stop button can be used.
 */
#include "app/playback/DownloadListItem.h"

#include "app/core/AppContext.h"
#include "app/core/InitLanguage.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char kButtonStyle[] =
    "QToolButton{border:0px;}QToolButton:hover{border:1px solid #cccccc;border-radius:3px;}"
    "QToolButton:pressed{border:1px inset #cccccc;border-radius:3px;}";
constexpr char kBarStyle[] =
    "QProgressBar{border:0px;}QProgressBar::chunk{background-color:rgb(0,190,0);width:5px;}";
constexpr int kRowHeight = 70;
constexpr int kButtonSize = 20;

QIcon Icon(const char* name)
{
    return QIcon(CAppContext::GetInstance()->GetIconPath(QLatin1String(name), QStringLiteral("MainWnd")));
}

// The font is copied, changed and set again because font() gives read-only access. The parent
// widget owns the label.
QLabel* SmallLabel(QWidget* parent, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(9);
    label->setFont(font);
    return label;
}

// addLayout makes the column the owner of the new line, so callers only fill it.
QHBoxLayout* Line(QVBoxLayout* column)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->setContentsMargins(6, 0, 6, 0);
    column->addLayout(line);
    return line;
}

}  // namespace

CDownloadListItem::CDownloadListItem(QWidget* parent) : CMyListItem(parent)
{
    setObjectName(QStringLiteral("CDownloadListItem"));
    setFixedHeight(kRowHeight);
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("m_vItemLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout* top = Line(column);
    m_lbIcon = new QLabel(this);
    m_lbIcon->setFixedSize(kButtonSize, kButtonSize);
    m_lbIcon->setPixmap(QPixmap(CAppContext::GetInstance()->GetIconPath(QStringLiteral("camera_gray"), QStringLiteral("MainWnd"))));
    m_lbCamera = new QLabel(this);
    m_lbCamera->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    m_btnStop = new QToolButton(this);
    m_btnStop->setObjectName(QStringLiteral("m_btnStop"));
    // Checkable, so the button itself remembers the paused state and clicked reports it: checked
    // means paused.
    m_btnStop->setCheckable(true);
    m_btnDelete = new QToolButton(this);
    m_btnDelete->setObjectName(QStringLiteral("m_btnDelete"));
    for (QToolButton* button : {m_btnStop, m_btnDelete}) {
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setStyleSheet(QLatin1String(kButtonStyle));
    }
    m_btnStop->setIcon(Icon("stop"));
    m_btnDelete->setIcon(Icon("close_gray"));
    top->addWidget(m_lbIcon);
    // The stretch gives the camera name all the spare width and keeps both buttons at the right
    // edge.
    top->addWidget(m_lbCamera, 1);
    top->addWidget(m_btnStop);
    top->addWidget(m_btnDelete);

    QHBoxLayout* times = Line(column);
    m_lbSartTime = SmallLabel(this);
    auto* to = SmallLabel(this, QStringLiteral(" -  "));
    to->setMaximumWidth(15);
    m_lbEndTime = SmallLabel(this);
    times->addWidget(m_lbSartTime);
    times->addWidget(to);
    times->addWidget(m_lbEndTime);
    times->addStretch();

    QHBoxLayout* state = Line(column);
    m_lbComplete = SmallLabel(this, CInitLanguage::GetInstance()->Translate(QStringLiteral("Playback.Has Completed:")));
    m_lbPercentage = SmallLabel(this);
    state->addWidget(m_lbComplete);
    state->addWidget(m_lbPercentage);
    state->addStretch();

    m_ProgressBar = new QProgressBar(this);
    m_ProgressBar->setMaximumHeight(4);
    m_ProgressBar->setTextVisible(false);
    // The bar uses the same per-mille scale as the progress reports, so 453 is set as it comes and
    // fills 45.3% of the width.
    m_ProgressBar->setRange(0, playback::kPositionPerMille);
    m_ProgressBar->setValue(0);
    m_ProgressBar->setStyleSheet(QLatin1String(kBarStyle));
    column->addWidget(m_ProgressBar);

    setStyleSheet(CAppContext::GetInstance()->GetStyleValue(QStringLiteral("/MultiView/download_item"),
                                                            QStringLiteral("OEMStyle.conf")));
    // Connected by hand. Object name and slot name also fit Qt's automatic naming pattern, so
    // adding connectSlotsByName would make each click run the slot twice.
    connect(m_btnStop, &QToolButton::clicked, this, &CDownloadListItem::on_m_btnStop_clicked);
    m_btnDelete->installEventFilter(this);
}

void CDownloadListItem::SetCamera(const QString& text)
{
    m_lbCamera->setText(text);
}

void CDownloadListItem::SetStartTime(const QString& text)
{
    m_lbSartTime->setText(text);
}

void CDownloadListItem::SetEndTime(const QString& text)
{
    m_lbEndTime->setText(text);
}

// The label follows every value, while the bar moves only within its range and otherwise keeps its
// last position.
void CDownloadListItem::SetProgress(int perMille)
{
    m_lbPercentage->setText(playback::PercentText(perMille));
    if (perMille >= 0 && perMille <= playback::kPositionPerMille)
        m_ProgressBar->setValue(perMille);
}

void CDownloadListItem::SetStatusText(const QString& text)
{
    m_lbPercentage->setText(text);
    // Compares the exact text that CDownloadList::ShowStatus sends for a finished task, so the two
    // must change together. Any other text leaves the bar alone: a task stopped at 45% still shows
    // how far it got.
    if (text == QLatin1String("100%"))
        m_ProgressBar->setValue(m_ProgressBar->maximum());
}

// The status is handled on its way through; the value still goes to the base class, whichever role
// it has. Waiting, finished and failed tasks leave the stop button disabled.
void CDownloadListItem::setData(int role, const QVariant& value)
{
    if (role == playback::kRowRoleStatus && value.canConvert<int>()) {
        const int status = value.toInt();
        m_btnStop->setEnabled(status == playback::kTaskDownloading || status == playback::kTaskStopped);
    }
    CMyListItem::setData(role, value);
}

QString CDownloadListItem::Camera() const
{
    return m_lbCamera->text();
}

QString CDownloadListItem::StatusText() const
{
    return m_lbPercentage->text();
}

int CDownloadListItem::ProgressValue() const
{
    return m_ProgressBar->value();
}

// Pausing swaps the icon and emits pause(true) and then start(false); resuming emits the opposite
// values. The row has to outlive the first signal because the second still uses it, and
// CDownloadList::RemoveRow allows for that by deleting later.
void CDownloadListItem::on_m_btnStop_clicked(bool checked)
{
    m_btnStop->setIcon(Icon(checked ? "block" : "stop"));
    emit pause(checked, this);
    emit start(!checked, this);
}

// Deletion happens on the left press, not on a full click. Returning true keeps the press from the
// button, so it neither looks pressed nor emits clicked. The second press of a double click
// arrives as a different event type and does not ask for removal again.
bool CDownloadListItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_btnDelete && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit remove(this);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CDownloadListItem::mousePressEvent(QMouseEvent* event)
{
    // Calls the QToolButton handler directly and so steps over CMyListItem's version; the release,
    // move, paint and resize handlers below do the same with their Qt base classes.
    QToolButton::mousePressEvent(event);
}

void CDownloadListItem::mouseReleaseEvent(QMouseEvent* event)
{
    QToolButton::mouseReleaseEvent(event);
}

void CDownloadListItem::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
}

void CDownloadListItem::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
}

void CDownloadListItem::resizeEvent(QResizeEvent* event)
{
    // The children need no placing here, since the layout installed in the constructor follows the
    // row's size by itself.
    QWidget::resizeEvent(event);
}
