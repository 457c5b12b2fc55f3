/*
 * Lays out four rows of label and button, enables them by user right, and ties the recording-plan
 * button to the backup state. Clicks on the e-map and alarm buttons only leave as signals, while a
 * click on the plan button runs the backup action through the steer that the owner supplied. The
 * check mark of that button is a display of the run state, not a state of its own, so it is set
 * again after each action, window change or status change. The fourth row is built but stays
 * hidden.
 */
#include "app/live/panel/ToolsMoreWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/ProgramFolder.h"
#include "app/live/panel/PanelConstants.h"
#include "app/live/ptz/SideSkin.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

CToolsMoreWidget::CToolsMoreWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps) : QWidget(parent), m_deps(deps)
{
    setObjectName(QStringLiteral("CToolsMoreWidget"));
    resize(241, 130);
    setMinimumHeight(115);
    auto* layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(30, 20, 171, 99);
    auto* grid = new QGridLayout(layoutWidget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    // Names, sizes and places one row, and returns the label so that the caller can hide it later.
    // The size of 31 by 20 is a default; the plan button gets another one below, which must
    // therefore come after this call.
    auto addRow = [&](int row, const char* key, const char* labelName, QToolButton* button, const char* buttonName) {
        auto* label = new QLabel(TranslateKey(key), layoutWidget);
        label->setObjectName(QLatin1String(labelName));
        button->setObjectName(QLatin1String(buttonName));
        button->setFixedSize(31, 20);
        grid->addWidget(label, row, 0);
        grid->addWidget(button, row, 1);
        return label;
    };
    m_btnEmap = new QToolButton(layoutWidget);
    m_btnAlarm = new QToolButton(layoutWidget);
    m_btnStoragePlan = new CPictureButton(layoutWidget);
    m_btnShowType = new QToolButton(layoutWidget);
    addRow(0, "Tools.E-Map", "m_lbEMap", m_btnEmap, "m_btnEmap");
    addRow(1, "Tools.AlarmLink:", "m_lbAlarmLink", m_btnAlarm, "m_btnAlarm");
    addRow(2, "Tools.TimeRecord", "m_lbRdPlan", m_btnStoragePlan, "m_btnStoragePlan");
    QLabel* svac = addRow(3, "Tools.ShowType", "m_lbSVAC", m_btnShowType, "m_btnShowType");
    m_btnStoragePlan->setCheckable(true);

    CAppContext& context = *m_deps.context;
    CDataCenter& center = *m_deps.center;
    m_btnEmap->setEnabled(center.HasRight(live::kRightEmap));
    m_btnAlarm->setEnabled(center.HasRight(live::kRightAlarmLink));
    m_btnStoragePlan->setEnabled(center.HasRight(live::kRightBackup));
    // The first mark comes from the stored configuration; from the first call of
    // slot_ChangeBackUpBtn on, it follows nBackupState instead. Since setChecked does not emit
    // clicked, neither of them starts a backup action.
    m_btnStoragePlan->setChecked(center.GetConfig().Read([](const CONFIG_INFO& c) { return c.bStartRecordPlan; }));

    if (live::IsBlackEdition(context)) {
        setStyleSheet(QStringLiteral("color:rgb(255,255,255);"));
        // The pictures lie under "Resources" in both states: the folder name is case-sensitive here.
        m_btnStoragePlan->setStyleSheet(core::WithResourcePictures(QStringLiteral(
            "QToolButton{border-image:url(../Resources/buttons/off.png);border:0px;border-radius:5px;}"
            "QToolButton:checked{border-image:url(../Resources/buttons/on.png);}")));
        m_btnStoragePlan->setFixedSize(97, 27);
    } else {
        context.SkinPictureButton(m_btnStoragePlan, QStringLiteral("MainWig_onOFF_Chk"), QStringLiteral("PicSetting.Conf"));
        m_btnStoragePlan->setFixedSize(31, 17);
    }
    // Zero leaves the width open. Any other value fixes the width only, so the minimum height set
    // at the top still holds.
    if (const int width = live::SideContentWidth(context))
        setFixedWidth(width);
    m_btnEmap->setIcon(QIcon(context.GetIconPath(QStringLiteral("map"), QStringLiteral("MainWnd"))));
    m_btnAlarm->setIcon(QIcon(context.GetIconPath(QStringLiteral("alarm"), QStringLiteral("MainWnd"))));

    connect(m_btnEmap, &QToolButton::clicked, this, &CToolsMoreWidget::slot_ShowEmap);
    connect(m_btnAlarm, &QToolButton::clicked, this, &CToolsMoreWidget::slot_ShowAlarmMosaro);
    connect(m_btnStoragePlan, &QToolButton::clicked, this, &CToolsMoreWidget::slot_ChangeStoragePlan);
    // Hiding both the label and the button empties the fourth row, so the grid gives it no widget
    // space.
    svac->hide();
    m_btnShowType->hide();
}

// The window number is not used: the call serves as a moment to bring the plan button in line with
// the run state.
void CToolsMoreWidget::SetActiveWnd(int)
{
    slot_ChangeBackUpBtn();
    // What the show-type flag means is not settled: the button stays hidden and disabled.
    m_btnShowType->setEnabled(false);
}

void CToolsMoreWidget::slot_ShowEmap()
{
    emit sig_showEmap();
}

void CToolsMoreWidget::slot_ShowAlarmMosaro()
{
    emit sig_showAlarmMosaro();
}

// The argument is ignored because the action is chosen from nBackupState. Qt has already toggled
// the button by the time clicked arrives, so the mark is derived again afterwards: if the state
// still counts as unchecked, a button just checked by the click goes back to unchecked.
void CToolsMoreWidget::slot_ChangeStoragePlan(bool)
{
    live::RunBackupAction(m_steer, m_deps.context->m_runState.nBackupState);
    slot_ChangeBackUpBtn();
}

void CToolsMoreWidget::slot_ChangeBackUpBtn()
{
    m_btnStoragePlan->setChecked(live::BackupButtonChecked(m_deps.context->m_runState.nBackupState));
}
