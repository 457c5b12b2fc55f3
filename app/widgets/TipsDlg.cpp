/*
 * Builds a message box on the title dialog base, fills it and returns the user's answer. ShowTips
 * sets text, picture, title and focus first, then hands the box to the answerer if one is set, or
 * else runs the modal loop. Clicks and the Enter key both end in accept or reject, which give 1
 * and 0 as exec's result.
 */
#include "app/widgets/TipsDlg.h"

#include "app/core/InitLanguage.h"
#include "app/core/ProgramFolder.h"
#include "app/widgets/DialogSkin.h"
#include "app/widgets/WidgetConstants.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A function-local static, built at first use and shared by all prompts of the program.
TipsDlg::Answerer& CurrentAnswerer()
{
    // Prompts live on the GUI thread only.
    static TipsDlg::Answerer answerer;
    return answerer;
}

QToolButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(widgets::kTipsButtonMinWidth, widgets::kTipsButtonMinHeight);
    // Focus comes by Tab or by code, not by a click, so clicking does not change which button
    // Enter presses.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(core::WithResourcePictures(QLatin1String(widgets::kTipsButtonStyle)));
    return button;
}

}  // namespace

void TipsDlg::SetAnswerer(Answerer answerer)
{
    CurrentAnswerer() = std::move(answerer);
}

TipsDlg::TipsDlg(QWidget* parent) : CTitleDialog(parent)
{
    resize(widgets::kTipsWidth, widgets::kTipsHeight);
    setMinimumSize(widgets::kTipsWidth, widgets::kTipsHeight);
    setMaximumSize(widgets::kTipsMaxWidth, widgets::kTipsHeight);
    // The box has no dialog border rule of its own; title bar and content frame keep theirs.
    setStyleSheet(QString());

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setMinimumSize(widgets::kTipsContentMinWidth, widgets::kTipsHeight);
    m_form->setMaximumSize(widgets::kTipsWidth, widgets::kTipsHeight);

    m_lbPic = new QLabel(m_form);
    m_lbPic->setObjectName(QStringLiteral("m_lbPic"));
    m_lbPic->setGeometry(20, 20, 91, 91);
    m_Tips = new QLabel(m_form);
    m_Tips->setObjectName(QStringLiteral("m_Tips"));
    m_Tips->setGeometry(120, 20, 291, 91);

    auto* buttons = new QWidget(m_form);
    buttons->setObjectName(QStringLiteral("layoutWidget"));
    // Two buttons at their minimum width of 81 plus the spacing of 6 need 168 of these 171 pixels.
    buttons->setGeometry(220, 110, 171, 36);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(widgets::kTipsButtonSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    m_OKBtn = MakeButton(buttons, "m_OKBtn");
    m_CancelBtn = MakeButton(buttons, "m_CancelBtn");
    row->addWidget(m_OKBtn);
    row->addWidget(m_CancelBtn);
    setTabOrder(m_OKBtn, m_CancelBtn);

    // The layout belongs to the base's content frame, so adding the form moves it from the dialog
    // to that frame.
    m_contentLayout->addWidget(m_form);

    const CInitLanguage* language = CInitLanguage::GetInstance();
    m_OKBtn->setText(language->Translate(QLatin1String(widgets::kOkTextKey)));
    m_CancelBtn->setText(language->Translate(QLatin1String(widgets::kCancelTextKey)));
    // Or-ed onto the current flags, because setWindowFlags replaces the whole set and the base's
    // frameless flag would be lost.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    connect(m_OKBtn, &QToolButton::clicked, this, &TipsDlg::onOkClicked);
    connect(m_CancelBtn, &QToolButton::clicked, this, &TipsDlg::onCancelClicked);
}

TipsDlg::~TipsDlg() = default;

int TipsDlg::ShowTips(const QString& text, const QString& title, bool hideCancel, int iconType)
{
    const QString iconPath = TipsIconPath(iconType, DialogIconPath(widgets::kWarningIconName));
    m_Tips->setWordWrap(true);
    m_Tips->setText(text);
    // An empty or unloadable picture leaves a null pixmap, which HasPicture reports as false.
    m_lbPic->setPixmap(iconPath.isEmpty() ? QPixmap() : QPixmap(iconPath));
    // Nothing here shows Cancel again, which fits a box that is used for one prompt.
    if (hideCancel)
        m_CancelBtn->hide();
    if (!title.isEmpty())
        setTitle(title);
    // With OK focused from the start, Enter accepts at once.
    m_OKBtn->setFocus();
    // Comes after the filling, so an answerer sees the box as the user would.
    if (CurrentAnswerer())
        return CurrentAnswerer()(*this);
    return exec();
}

QString TipsDlg::Text() const
{
    return m_Tips->text();
}

bool TipsDlg::HasPicture() const
{
    return !m_lbPic->pixmap().isNull();
}

void TipsDlg::onOkClicked()
{
    accept();
}

void TipsDlg::onCancelClicked()
{
    reject();
}

// A key gets here once the focused button has left it unhandled, so Space still clicks that
// button.
void TipsDlg::keyPressEvent(QKeyEvent* event)
{
    // Only Enter and Return act, and only on a focused button; Escape and every other key are
    // swallowed so a stray key never answers a prompt.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_OKBtn->hasFocus())
            accept();
        else if (m_CancelBtn->hasFocus())
            reject();
    }
    // QDialog's own handler is deliberately not called; it would reject the dialog on Escape.
    event->accept();
}
