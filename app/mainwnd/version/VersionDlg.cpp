/*
 * Builds the version box in code and runs it. The constructor places a label and an OK button on a
 * form inside the inherited content layout; ShowVersion then fills in text and title and blocks
 * until the box closes, which the OK button brings about through accept().
 */
#include "app/mainwnd/version/VersionDlg.h"

#include "app/core/InitLanguage.h"
#include "app/core/ProgramFolder.h"
#include "app/mainwnd/version/VersionConstants.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

VersionDlg::VersionDlg(QWidget* parent) : CTitleDialog(parent)
{
    setObjectName(QStringLiteral("VersionDlg"));
    resize(version::kDialogWidth, version::kDialogHeight);
    // Minimum and maximum height are equal, so only the width can change, between 425 and 525.
    setMinimumSize(version::kDialogWidth, version::kDialogHeight);
    setMaximumSize(version::kDialogMaxWidth, version::kDialogHeight);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setMinimumSize(version::kDialogWidth, version::kDialogHeight);
    m_form->setMaximumSize(version::kFormMaxWidth, version::kDialogHeight);

    m_versionInfo = new QLabel(m_form);
    m_versionInfo->setObjectName(QStringLiteral("m_versionInfo"));
    m_versionInfo->setGeometry(90, 10, 231, 101);
    m_versionInfo->setWordWrap(true);

    m_OKBtn = new QToolButton(m_form);
    m_OKBtn->setObjectName(QStringLiteral("m_OKBtn"));
    m_OKBtn->setGeometry(320, 120, 81, 31);
    m_OKBtn->setMinimumSize(81, 31);
    m_OKBtn->setAutoRaise(true);
    m_OKBtn->setStyleSheet(core::WithResourcePictures(QStringLiteral(
        "QToolButton{border:none;border-image:url(../Resources/buttons/sys_bdbtn_normal.png);}"
        "QToolButton:hover{border-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
        "QToolButton:pressed{border-image:url(../Resources/buttons/sys_bdbtn_press.png);}")));
    m_OKBtn->setText(CInitLanguage::GetInstance()->Translate(QLatin1String(version::kOkKey)));

    m_contentLayout->addWidget(m_form);
    // The flag is added to those already set, as setWindowFlags replaces the whole set.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    connect(m_OKBtn, &QToolButton::clicked, this, &VersionDlg::onOkClicked);
}

VersionDlg::~VersionDlg() = default;

int VersionDlg::ShowVersion(const QString& text)
{
    m_versionInfo->setWordWrap(true);
    m_versionInfo->setText(text);
    setTitle(CInitLanguage::GetInstance()->Translate(QLatin1String(version::kTitleKey)));
    // exec() runs its own event loop; after OK it returns the accepted result.
    return exec();
}

void VersionDlg::onOkClicked()
{
    accept();
}
