/*
 * Fills a settings form from the data center's record, reads it back on OK and asks for the
 * restarts a change calls for. The constructor builds, labels and skins the widgets; each show
 * event then runs LoadSettings, so stored values replace edits left in the fields. OK passes
 * through ReadForm and SaveSettings into the in-memory record and the autostart entry, then
 * SaveConfig stores the record, and the restart questions follow only if both steps succeeded.
 * Change flags kept in members choose the questions, and the language flag has to be read before
 * SaveSettings clears it.
 */
#include "app/system/SystemManagePage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/util/DiskQueries.h"
#include "app/system/RestartPrompt.h"
#include "app/system/SystemConstants.h"
#include "app/system/SystemManageForm.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/EladticTitle.h"
#include "platform/AutoStart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// One picker shared by every page. The function-local static is built on the first call, so it is
// ready whatever the order of static initialisation, and it starts empty, which makes PickFolder
// use Qt's own dialog.
CSystemManagePage::FolderPicker& Picker()
{
    static CSystemManagePage::FolderPicker picker;
    return picker;
}

// The key is read as Latin-1, so it has to stay plain ASCII; UTF-8 bytes beyond that would reach
// the lookup as wrong characters.
QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// Hands Tr to the sys helpers that build the restart texts. The lambda reaches the language
// singleton only when it is called, so static initialisation does not touch it.
const sys::Translator kTranslator = [](const char* key) { return Tr(key); };

constexpr const char* kOemStyle = "OEMStyle.conf";
constexpr const char* kPicSetting = "PicSetting.Conf";

}  // namespace

// Takes effect on pages that already exist too, since PickFolder asks Picker() afresh at each
// click.
void CSystemManagePage::SetFolderPicker(FolderPicker picker)
{
    Picker() = std::move(picker);
}

CSystemManagePage::CSystemManagePage(QWidget* parent) : QWidget(parent), m_pUi(new Ui_CSystemManagePage)
{
    m_pUi->setupUi(this);
    // Each radio pair gets its own exclusive group, so choosing BMP cannot clear the record type,
    // even where the four buttons share a parent.
    auto* pictures = new QButtonGroup(this);
    pictures->addButton(m_pUi->m_radioJPEG);
    pictures->addButton(m_pUi->m_radioBMP);
    auto* records = new QButtonGroup(this);
    records->addButton(m_pUi->m_radioavi);
    records->addButton(m_pUi->m_radioh264);
    // Has to follow setupUi, whose widgets it labels and moves into the scroll area.
    InitWidgets();
    // Hidden, yet partly live: LoadSettings still fills the alarm sound, window count and
    // overwrite fields and ReadForm reads them back, so OK carries their stored values through.
    // Dropping one of them from ReadForm would hand ApplyForm a default instead.
    for (QWidget* hidden : {static_cast<QWidget*>(m_pUi->m_lbTotalSpace), static_cast<QWidget*>(m_pUi->m_ckbAlarmSound),
                            static_cast<QWidget*>(m_pUi->m_lbSoundPath), static_cast<QWidget*>(m_pUi->m_leAlarmSoundPath),
                            static_cast<QWidget*>(m_pUi->m_lbDlgWndCount), static_cast<QWidget*>(m_pUi->m_spbDlgWndCount),
                            static_cast<QWidget*>(m_pUi->m_sound_preview), static_cast<QWidget*>(m_pUi->m_lbPicName),
                            static_cast<QWidget*>(m_pUi->m_edPicName), static_cast<QWidget*>(m_pUi->m_grbUserConf),
                            static_cast<QWidget*>(m_pUi->m_ckbCover)})
        hidden->hide();
    ApplySkin();
    // Filling the language list fires the combo's change signal; nothing of that counts.
    m_bLanguageChanged = false;
    m_bBackupChanged = false;
    // These slots lack the on_object_signal name that Qt's connectSlotsByName looks for, so each
    // needs its own connect.
    connect(m_pUi->m_btnChange, &QToolButton::clicked, this, &CSystemManagePage::slot_OnBtnChangeArsp);
    connect(m_pUi->m_btnVVAddrChange, &QToolButton::clicked, this, &CSystemManagePage::slot_OnVVP2PServerAddrChanged);
    connect(m_pUi->m_btnVVKey, &QToolButton::clicked, this, &CSystemManagePage::slot_OnVVP2PKeyChanged);
    connect(m_pUi->m_ckbCheckTime, &QCheckBox::clicked, this, &CSystemManagePage::slot_OnSetCheckTimeEnable);
}

CSystemManagePage::~CSystemManagePage()
{
    // Frees the form object made in the constructor. Widgets parented to the page go later, in
    // QWidget's destructor, so code that runs during their deletion must not use m_pUi.
    delete m_pUi;
}

void CSystemManagePage::InitWidgets()
{
    m_pUi->m_timePanelLayout->setAlignment(Qt::AlignLeft);
    m_pUi->horizontalLayout_4->setAlignment(Qt::AlignLeft);
    m_pUi->horizontalLayout_3->setAlignment(Qt::AlignLeft);
    m_pUi->logLayout->setAlignment(Qt::AlignLeft);
    m_pUi->m_recordLayout->setAlignment(Qt::AlignTop);
    m_pUi->m_panelLayout->setAlignment(Qt::AlignTop);
    CInitLanguage* language = CInitLanguage::GetInstance();
    // The list shows the translated name but keeps the raw one as item data. SelectRecordLanguage
    // searches that data and ReadForm saves it, so the record does not depend on the display
    // language.
    for (const LANGUAGE_ENTRY& entry : language->Languages())
        m_pUi->m_cmblanguage->addItem(language->Translate(entry.name), entry.name);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->installEventFilter(this);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setStyleSheet(QStringLiteral("QScrollArea{border-style:none;background:transparent;}"));
    // setWidget reparents the panel, so the scroll area owns it from here on. The area then goes
    // in at index 0, ahead of whatever the layout already holds.
    m_pScrollArea->setWidget(m_pUi->m_widgetPanel);
    m_pUi->m_sysLayout->insertWidget(0, m_pScrollArea);

    // The five sections start expanded. Titles are connected to their panels only at the end of
    // this method, so setting the state here does not yet call setVisible on a panel.
    for (CEladticTitle* title : {m_pUi->m_lbBaseConf, m_pUi->m_lbAlarmConf, m_pUi->m_lbRecordConf,
                                 m_pUi->m_lbTimeCheckConf, m_pUi->m_lbOtherConf})
        title->setChecked(true);
    for (QWidget* panel : {static_cast<QWidget*>(m_pUi->m_basicConfPanel), m_pUi->m_alarmConfPanel,
                           m_pUi->m_recordConfPanel, m_pUi->m_otherConfPanel, m_pUi->m_timeCheckConfPanel})
        panel->installEventFilter(this);
    InitText();
    // Needs the language list filled above; it sets the baseline index that later picks are
    // compared with.
    SelectRecordLanguage();
    connect(m_pUi->m_lbBaseConf, &CEladticTitle::checked, m_pUi->m_basicConfPanel, &QWidget::setVisible);
    connect(m_pUi->m_lbAlarmConf, &CEladticTitle::checked, m_pUi->m_alarmConfPanel, &QWidget::setVisible);
    connect(m_pUi->m_lbRecordConf, &CEladticTitle::checked, m_pUi->m_recordConfPanel, &QWidget::setVisible);
    connect(m_pUi->m_lbOtherConf, &CEladticTitle::checked, m_pUi->m_otherConfPanel, &QWidget::setVisible);
    connect(m_pUi->m_lbTimeCheckConf, &CEladticTitle::checked, m_pUi->m_timeCheckConfPanel, &QWidget::setVisible);
}

// Called once, from InitWidgets, so picking another language does not relabel a page that is
// already built.
void CSystemManagePage::InitText()
{
    Ui_CSystemManagePage& ui = *m_pUi;
    ui.m_lbBaseConf->setText(Tr("Sys.Basic Setting"));
    ui.m_lbAlarmConf->setText(Tr("Sys.Alarm Setting"));
    ui.m_lbTimeCheckConf->setText(Tr("Sys.Time Checking"));
    ui.m_lbRecordConf->setText(Tr("Sys.Record Store"));
    ui.m_lbOtherConf->setText(Tr("Sys.Other Options"));
    // The Change and OK captions come from shared constants because ToggleEditing later swaps the
    // same texts on the three edit buttons.
    const std::pair<QWidget*, const char*> texts[] = {
        {ui.m_lbLanguage, "Sys.Language:"},
        {ui.m_ckbAutoStart, "Sys.Start with the OS"},
        {ui.m_ckAutoLogin, "Sys.AutoLogin"},
        {ui.m_ckbRecordePlan, "Sys.Start the time record"},
        {ui.m_ckbRecoveryPreview, "Sys.Restore the preview"},
        {ui.m_lbARSPAddr, "Sys.ARSP Server address"},
        {ui.m_btnChange, sys::kChangeKey},
        {ui.m_lbVVP2PServerAddr, "Sys.VV Server address"},
        {ui.m_btnVVAddrChange, sys::kChangeKey},
        {ui.m_lbVVP2PServerKey, "Sys.VV Server key"},
        {ui.m_btnVVKey, sys::kChangeKey},
        {ui.m_ckbAlarmSound, "Sys.AlarmSoundEnable"},
        {ui.m_lbSoundPath, "Sys.SoundPath:"},
        {ui.m_ckbAlarmDialog, "Sys.Pop the alarm dialog"},
        {ui.m_lbDlgWndCount, "Sys.Split-screen:"},
        {ui.m_ckEmap, "Sys.Pop EmapDialog"},
        {ui.m_ckbAcceptAll, "Sys.Accept undeployed alarm"},
        {ui.m_ckbCheckTime, "Sys.CheckTimeEnable"},
        {ui.m_lbTime, "Sys.TimeToCheck:"},
        {ui.m_btnMonday, "Sys.Mon."},
        {ui.m_btnTuesday, "Sys.Tue."},
        {ui.m_btnWednesday, "Sys.Wed."},
        {ui.m_btnThursday, "Sys.Thur."},
        {ui.m_btnFriday, "Sys.Fri."},
        {ui.m_btnSaturday, "Sys.Sat."},
        {ui.m_btnSunday, "Sys.Sun."},
        {ui.m_lbPicturePath, "Sys.PicturePath:"},
        {ui.m_lbPicName, "Sys.PictureName rule"},
        {ui.m_lbHandleRdPath, "Sys.HandleRecordingPath:"},
        {ui.m_lbRemoteRdPath, "Sys.RemoteRecordingPath:"},
        {ui.m_lbBackupRdPath, "Sys.BackupRecordingPath:"},
        {ui.m_lbPicType, "Sys.Snap Pic Type:"},
        {ui.m_lbRecordType, "Sys.Save Record Type:"},
        {ui.m_lbMinLimitSpace, "Sys.HandlePathMinLimitSpace:"},
        {ui.m_lbHandlePackInterval, "Sys.HandlePackInterval:"},
        {ui.m_ckbCover, "Sys.OverwritedEnable"},
        {ui.m_lbTimePackInterval, "Sys.TimePackInterval:"},
        {ui.m_ckTimeCover, "Sys.OverwritedEnable"},
        {ui.m_lbAlarmLogSV, "Sys.Alarm Logs Storage time:"},
        {ui.m_lbSysLogSV, "Sys.System Logs Storage time:"},
        {ui.m_lbExport, "Sys.User infomation exporting:"},
        {ui.m_lbImport, "Sys.User infomation importing:"},
        {ui.m_lbSysMaintenance, "Sys.System maintenance"},
        {ui.m_btnOK, sys::kOkKey},
        {ui.m_btnRestart, "Sys.Restart"},
    };
    // QWidget has no common setText, so the casts find the right one: labels first, then check
    // boxes and tool buttons through QAbstractButton. A row of another type would be skipped
    // silently, which is why the group boxes, whose text is a title, are set after the loop.
    for (const auto& [widget, key] : texts) {
        const QString text = Tr(key);
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
    }
    ui.m_grbLogConf->setTitle(Tr("Sys.LogsConfigs"));
    ui.m_grbUserConf->setTitle(Tr("Sys.UserInfoConfigs"));
}

void CSystemManagePage::ApplySkin()
{
    const CAppContext* context = CAppContext::GetInstance();
    // The two-argument arg() substitutes in one pass, so a percent sequence inside the style text
    // is not taken for a placeholder. The object-name selector keeps the border off the panel's
    // children.
    m_pUi->m_widgetPanel->setStyleSheet(QStringLiteral("QWidget#m_widgetPanel{border:1px solid %1; %2}")
                                            .arg(context->m_skin.borderColorText,
                                                 context->GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"),
                                                                        QLatin1String(kOemStyle))));
    setStyleSheet(QStringLiteral("QWidget#maintenance{%1}")
                      .arg(context->GetStyleValue(QStringLiteral("/MultiView/TAIL_BKGround"), QLatin1String(kOemStyle))));
    // Matches the three editing flags, which start false: the first click on a Change button then
    // makes its field writable.
    m_pUi->m_leARSPAddr->setReadOnly(true);
    m_pUi->m_leVVP2PServerAddr->setReadOnly(true);
    m_pUi->m_leVVP2Pkey->setReadOnly(true);
    for (CPictureButton* button : {m_pUi->m_sound_preview, m_pUi->toolButton_18, m_pUi->toolButton_20})
        context->SkinPictureButton(button, QStringLiteral("UIInside_Operate_MiniChk"), QLatin1String(kPicSetting));
    // Width and height start at 0 and are passed along for the skin to set. The button gets a
    // fixed size only when both come back positive; otherwise the layout goes on sizing it.
    auto style = [context](QToolButton* button, const char* group, bool checkable) {
        int width = 0;
        int height = 0;
        button->setStyleSheet(
            context->GetToolButtonStyle(QLatin1String(group), width, height, checkable, false, QLatin1String(kPicSetting)));
        if (width > 0 && height > 0)
            button->setFixedSize(width, height);
    };
    style(m_pUi->m_btnOK, "MainWig_Operate_Btn", false);
    style(m_pUi->m_btnRestart, "MainWig_Operate_Btn", false);
    for (int day = 0; day < sys::kWeekdayCount; ++day)
        style(m_pUi->Weekday(day), "Weeday_chk", true);
}

// Selects the record's language by its raw name and makes it the baseline for change detection. A
// language that is not in the list leaves selection, baseline and flag as they were.
void CSystemManagePage::SelectRecordLanguage()
{
    const QString language =
        CDataCenter::GetInstance()->GetConfig().Snapshot().strLanguage;
    const int index = m_pUi->m_cmblanguage->findData(language);
    if (index < 0)
        return;
    // The index change can fire the combo's slot while the old baseline still holds: going to
    // entry 2 with a baseline of -1 sets the changed flag. Hence the baseline moves next and the
    // flag is cleared last.
    m_pUi->m_cmblanguage->setCurrentIndex(index);
    m_nLanguageIndex = index;
    m_bLanguageChanged = false;
}

bool CSystemManagePage::eventFilter(QObject* watched, QEvent* event)
{
    // The base class returns false, which lets the event go on to its target. Returning true here
    // would swallow events for the scroll area and the five panels.
    return QWidget::eventFilter(watched, event);
}

void CSystemManagePage::showEvent(QShowEvent* event)
{
    // Runs before the base handler, and at every showing, so edits not confirmed with OK are
    // replaced by the stored values.
    LoadSettings();
    QWidget::showEvent(event);
}

void CSystemManagePage::LoadSettings()
{
    // One snapshot feeds the form values below, so they belong together even if the record is
    // modified meanwhile.
    const CONFIG_INFO config = CDataCenter::GetInstance()->GetConfig().Snapshot();
    const sys::SETTINGS_FORM f = sys::FormFromConfig(config);
    Ui_CSystemManagePage& ui = *m_pUi;
    SelectRecordLanguage();
    ui.m_leARSPAddr->setText(f.arspAddress);
    ui.m_leVVP2PServerAddr->setText(f.p2pAddress);
    ui.m_leVVP2Pkey->setText(f.p2pKey);
    ui.m_ckbAutoStart->setChecked(f.autoStart);
    ui.m_ckbRecordePlan->setChecked(f.recordPlan);
    ui.m_ckbRecoveryPreview->setChecked(f.recoverPreview);
    ui.m_ckAutoLogin->setChecked(f.autoLogin);
    ui.m_ckbAlarmSound->setChecked(f.alarmSound);
    ui.m_leAlarmSoundPath->setEnabled(f.alarmSound);
    ui.m_leAlarmSoundPath->setText(f.soundFile);
    ui.m_ckbAlarmDialog->setChecked(f.popDialog);
    ui.m_spbDlgWndCount->setValue(f.windowCount);
    ui.m_spbDlgWndCount->setEnabled(f.popDialog);
    ui.m_ckbAcceptAll->setChecked(f.acceptAll);
    ui.m_ckEmap->setChecked(f.popEmap);
    ui.m_ckbCheckTime->setChecked(f.checkTime);
    // An invalid time leaves the editor at the value it already shows.
    if (f.checkAt.isValid())
        ui.m_teTime->setTime(f.checkAt);
    // setChecked does not emit clicked, so slot_OnSetCheckTimeEnable stays silent during loading
    // and the time and weekday widgets have to be enabled or disabled here.
    ui.m_lbTime->setEnabled(f.checkTime);
    ui.m_teTime->setEnabled(f.checkTime);
    for (int day = 0; day < sys::kWeekdayCount; ++day) {
        ui.Weekday(day)->setChecked(f.weekdays[day]);
        ui.Weekday(day)->setEnabled(f.checkTime);
    }
    (f.jpeg ? ui.m_radioJPEG : ui.m_radioBMP)->setChecked(true);
    ui.m_lePicturePath->setText(f.picturePath);
    ui.m_leHandleRdPath->setText(f.manualPath);
    ui.m_leRemoteRdPath->setText(f.remotePath);
    ui.m_leBackupRdPath->setText(f.backupPath);
    (f.avi ? ui.m_radioavi : ui.m_radioh264)->setChecked(true);
    // Asked explicitly because setText emits no textChanged when the path is the same as before.
    // If the drive cannot be read, the limit comes from the stored record, but never falls below
    // kMinSpaceMinGiB.
    if (!ShowDriveSize(f.manualPath))
        ui.m_spbMiniLimitSpace->setMaximum(std::max(config.storage.nMinFreeSpaceMiB, sys::kMinSpaceMinGiB));
    // Has to come after the maximum, since a spin box clamps its value: with a maximum of 100, a
    // stored 200 would show as 100 and the next OK would save 100.
    ui.m_spbMiniLimitSpace->setValue(f.minSpaceGiB);
    ui.m_spbHandPackInterval->setValue(f.manualPack);
    ui.m_ckbCover->setChecked(f.overwrite);
    ui.m_spbAlarmLogSV->setValue(f.alarmLogDays);
    ui.m_spbSysLogSV->setValue(f.systemLogDays);
    ui.m_spTimePackInterval->setValue(f.timedPack);
    ui.m_ckTimeCover->setChecked(f.timedOverwrite);
}

bool CSystemManagePage::ShowDriveSize(const QString& path)
{
    unsigned long long sizeGiB = 0;
    // The temporary UTF-8 array lives until the end of the full expression, so the pointer is
    // valid for the whole call but must not be kept beyond it.
    if (!GetDiskSpace(&sizeGiB, path.toUtf8().constData(), DISK_TOTAL_GIB)) {
        m_pUi->m_lbTotalSpace->setText(Tr(sys::kNoDiskKey));
        return false;
    }
    // Clamping keeps the cast to int in range and the maximum usable: 500 stays 500, a drive
    // reported as 0 gives kMinSpaceMinGiB, and anything above INT_MAX becomes INT_MAX.
    const int maximum = static_cast<int>(std::clamp<unsigned long long>(sizeGiB, sys::kMinSpaceMinGiB, INT_MAX));
    // Lowering the maximum also pulls down a larger current value, so naming a smaller drive can
    // change the limit the user had entered.
    m_pUi->m_spbMiniLimitSpace->setMaximum(maximum);
    m_pUi->m_lbTotalSpace->setText(QStringLiteral("(%1%2GB)").arg(Tr(sys::kTotalKey), QString::number(sizeGiB)));
    return true;
}

// Counterpart of LoadSettings: it takes each value from its widget, hidden and disabled ones
// included, and changes nothing. A field added to one of the two methods needs its partner in the
// other.
sys::SETTINGS_FORM CSystemManagePage::ReadForm() const
{
    const Ui_CSystemManagePage& ui = *m_pUi;
    sys::SETTINGS_FORM f;
    // Without any language entry the record keeps its own.
    f.language = ui.m_cmblanguage->currentIndex() >= 0 ? ui.m_cmblanguage->currentData().toString()
                                                       : CDataCenter::GetInstance()->GetConfig().Snapshot().strLanguage;
    f.autoStart = ui.m_ckbAutoStart->isChecked();
    f.autoLogin = ui.m_ckAutoLogin->isChecked();
    f.recordPlan = ui.m_ckbRecordePlan->isChecked();
    f.recoverPreview = ui.m_ckbRecoveryPreview->isChecked();
    f.arspAddress = ui.m_leARSPAddr->text();
    f.p2pAddress = ui.m_leVVP2PServerAddr->text();
    f.p2pKey = ui.m_leVVP2Pkey->text();
    f.alarmSound = ui.m_ckbAlarmSound->isChecked();
    f.soundFile = ui.m_leAlarmSoundPath->text();
    f.popDialog = ui.m_ckbAlarmDialog->isChecked();
    f.windowCount = ui.m_spbDlgWndCount->value();
    f.popEmap = ui.m_ckEmap->isChecked();
    f.acceptAll = ui.m_ckbAcceptAll->isChecked();
    f.checkTime = ui.m_ckbCheckTime->isChecked();
    for (int day = 0; day < sys::kWeekdayCount; ++day)
        f.weekdays[day] = ui.Weekday(day)->isChecked();
    // The editor holds a valid time even when the record had none, so the form leaves here with a
    // valid check time.
    f.checkAt = ui.m_teTime->time();
    f.jpeg = ui.m_radioJPEG->isChecked();
    f.avi = ui.m_radioavi->isChecked();
    f.picturePath = ui.m_lePicturePath->text();
    f.manualPath = ui.m_leHandleRdPath->text();
    f.remotePath = ui.m_leRemoteRdPath->text();
    f.backupPath = ui.m_leBackupRdPath->text();
    f.minSpaceGiB = ui.m_spbMiniLimitSpace->value();
    f.manualPack = ui.m_spbHandPackInterval->value();
    f.overwrite = ui.m_ckbCover->isChecked();
    f.timedPack = ui.m_spTimePackInterval->value();
    f.timedOverwrite = ui.m_ckTimeCover->isChecked();
    f.alarmLogDays = ui.m_spbAlarmLogSV->value();
    f.systemLogDays = ui.m_spbSysLogSV->value();
    return f;
}

bool CSystemManagePage::SaveSettings()
{
    // Read before Modify starts, because ReadForm may itself take a Snapshot of the same settings.
    const sys::SETTINGS_FORM form = ReadForm();
    sys::SETTINGS_CHANGES changes;
    // The callback writes to a local by reference and the flags are read straight afterwards, so
    // this relies on Modify running it before returning.
    CDataCenter::GetInstance()->GetConfig().Modify(
        [&](CONFIG_INFO& config) { changes = sys::ApplyForm(form, config); });
    // Replaced at each OK, unlike the server flags below, so the backup question follows only a
    // save that changed the backup settings.
    m_bBackupChanged = changes.backup;
    // Once set, the server flags stay: every later OK offers the restart again.
    m_bArspChanged = m_bArspChanged || changes.arsp;
    m_bVVChanged = m_bVVChanged || changes.p2p;
    // The index just saved becomes the new baseline; later picks are compared with it rather than
    // with the one loaded at showing.
    m_bLanguageChanged = false;
    m_nLanguageIndex = m_pUi->m_cmblanguage->currentIndex();
    // Done on every save, changed or not, so an enabled entry is rewritten with the path of the
    // program now running. The return value reports this step alone.
    if (form.autoStart)
        return platform::WriteAutoStart(QCoreApplication::applicationFilePath());
    return platform::RemoveAutoStart();
}

bool CSystemManagePage::Ask(const QString& text) const
{
    TipsDlg prompt;
    // Only a result of 1 counts as yes; however else the dialog ends, the answer is no.
    return prompt.ShowTips(text, Tr(sys::kPromptTitleKey), false, 0) == 1;
}

void CSystemManagePage::on_m_btnOK_clicked()
{
    // Copied first because SaveSettings clears the flag, and the restart question below still
    // needs it.
    const bool language = m_bLanguageChanged;
    bool saved = SaveSettings();
    // SaveConfig stands on the left so that it runs even when the autostart step failed. The other
    // way round, a false `saved` would short-circuit and the settings would not be written.
    saved = CDataCenter::GetInstance()->SaveConfig() && saved;
    if (!saved) {
        TipsDlg prompt;
        prompt.ShowTips(Tr(sys::kSaveFailedKey), Tr(sys::kPromptTitleKey), true, 0);
        return;
    }
    const QString items = sys::RestartItems(kTranslator, language, m_bArspChanged, m_bVVChanged);
    // With nothing to restart for, the list is empty and no dialog appears. The user's yes is
    // given here, so the request goes out with ask set to false.
    if (!items.isEmpty() && Ask(sys::RestartQuestion(kTranslator, items)))
        emit sig_closeRequest(true, false);
    // Asked separately from the client restart, whatever the answer to that was.
    if (m_bBackupChanged && Ask(Tr(sys::kBackupQuestionKey)))
        emit sig_sendBackProgressInfo(sys::kBackupRestart);
}

void CSystemManagePage::on_m_btnRestart_clicked()
{
    // No question has been put yet, so the main window is told to ask before it restarts.
    emit sig_closeRequest(true, true);
}

void CSystemManagePage::on_m_cmblanguage_currentIndexChanged(int index)
{
    // Compares with the baseline instead of just setting the flag, so going back undoes the
    // change: with baseline 1, picking 2 gives true and picking 1 again gives false.
    m_bLanguageChanged = index != m_nLanguageIndex;
}

// Shared by the four folder buttons. The choice only lands in the line edit and reaches the record
// at the next OK.
void CSystemManagePage::PickFolder(QLineEdit* field)
{
    const QString caption = Tr(sys::kFolderCaptionKey);
    const QString start = QDir::currentPath();
    QString chosen = Picker() ? Picker()(this, caption, start)
                              : QFileDialog::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly);
    // An empty result means the dialog was cancelled, and the old path stays.
    if (chosen.isEmpty())
        return;
    // Paths are kept with forward slashes, whichever picker supplied them: D:\rec becomes D:/rec.
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    field->setText(chosen);
}

void CSystemManagePage::on_m_btnPicturePreview_clicked()
{
    PickFolder(m_pUi->m_lePicturePath);
}

void CSystemManagePage::on_m_btnHandlePreview_clicked()
{
    PickFolder(m_pUi->m_leHandleRdPath);
}

void CSystemManagePage::on_m_btnRomotePreview_clicked()
{
    PickFolder(m_pUi->m_leRemoteRdPath);
}

void CSystemManagePage::on_m_btnBackupRd_clicked()
{
    PickFolder(m_pUi->m_leBackupRdPath);
}

void CSystemManagePage::on_m_leHandleRdPath_textChanged(const QString& text)
{
    // Runs for each edit, so half-typed paths are queried as well. The result can be ignored: a
    // failed query shows in the label and leaves the last maximum in place.
    ShowDriveSize(text);
}

// Flips one address or key field between locked and writable. `editing` points to the caller's
// member flag, so each field keeps its own state between clicks. From false, the first click
// unlocks the field, selects its text and captions the button OK; the second locks it and brings
// Change back. Neither click saves: the text enters the record through the page's own OK.
void CSystemManagePage::ToggleEditing(QLineEdit* field, QToolButton* button, bool* editing)
{
    *editing = !*editing;
    field->setReadOnly(!*editing);
    if (*editing)
        field->selectAll();
    button->setText(Tr(*editing ? sys::kOkKey : sys::kChangeKey));
}

void CSystemManagePage::slot_OnBtnChangeArsp()
{
    ToggleEditing(m_pUi->m_leARSPAddr, m_pUi->m_btnChange, &m_bArspEditing);
}

void CSystemManagePage::slot_OnVVP2PServerAddrChanged()
{
    ToggleEditing(m_pUi->m_leVVP2PServerAddr, m_pUi->m_btnVVAddrChange, &m_bVVAddrEditing);
}

void CSystemManagePage::slot_OnVVP2PKeyChanged()
{
    ToggleEditing(m_pUi->m_leVVP2Pkey, m_pUi->m_btnVVKey, &m_bVVKeyEditing);
}

// Bound to clicked, so it answers the user's own clicks; LoadSettings sets the same widgets when
// it fills the form.
void CSystemManagePage::slot_OnSetCheckTimeEnable(bool on)
{
    m_pUi->m_teTime->setEnabled(on);
    for (int day = 0; day < sys::kWeekdayCount; ++day)
        m_pUi->Weekday(day)->setEnabled(on);
}
