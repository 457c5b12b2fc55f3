/*
 * Edits the linkage rules of one alarm source on a private copy. Showing a source clones it into
 * m_pEditSource, and choosing an alarm type loads that type's rule from the clone into the table
 * and check buttons. Save checks the input, copies the clone back into the list's source and
 * signals the change; Cancel copies the other way and reloads. m_pCurRule points into the clone,
 * so it must be cleared or looked up again whenever the clone is replaced or overwritten.
 */
#include "app/alarm/AlarmLinkagePage.h"

#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLinkageForm.h"
#include "app/alarm/AlarmSourceList.h"
#include "app/alarm/LinkageRules.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/store/AlarmLinkSource.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/MyDeviceListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeView>

namespace {

const char* const kOemStyleFile = "OEMStyle.conf";
const char* const kPictureFile = "PicSetting.Conf";

}  // namespace

// Delegates with the process-wide instances; the other constructor takes the context, data center
// and tree model from its caller.
CAlarmLinkagePage::CAlarmLinkagePage(QWidget* parent)
    : CAlarmLinkagePage(parent, *CAppContext::GetInstance(), *CDataCenter::GetInstance(),
                        CMyDeviceListModel::GetInstance())
{
}

CAlarmLinkagePage::CAlarmLinkagePage(QWidget* parent, CAppContext& context, CDataCenter& center,
                                     QAbstractItemModel* tree)
    : QWidget(parent), m_pUi(new Ui_CAlarmLinkagePage), m_context(context), m_center(center), m_tree(tree)
{
    // The order matters: the other steps need the widgets, and Connect comes last so that filling
    // the lists calls no slots on a half-built page.
    m_pUi->setupUi(this);
    Init();
    ApplySkin();
    FillValueLists();
    Connect();
}

// m_pUi holds only pointers, so the widgets themselves go with the QWidget base. m_pListSource
// belongs to the source list and is not deleted here, and m_pCurRule goes with the clone.
CAlarmLinkagePage::~CAlarmLinkagePage()
{
    delete m_pEditSource;
    delete m_pUi;
}

QString CAlarmLinkagePage::Tr(const char* key) const
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

void CAlarmLinkagePage::ShowMessage(const char* key)
{
    TipsDlg tips(this);
    tips.ShowTips(Tr(key), Tr("System.Prompt"), true, 0);
}

void CAlarmLinkagePage::Init()
{
    // Each entry pairs a pointer to a form member with its text key, so a new label needs one line
    // here and no further code.
    static const std::pair<QLabel* Ui_CAlarmLinkagePage::*, const char*> kLabels[] = {
        {&Ui_CAlarmLinkagePage::m_lbAlarmReport, "Alarm.Alarm prompt"},
        {&Ui_CAlarmLinkagePage::m_lbAlarmType, "Alarm.Alarm type"},
        {&Ui_CAlarmLinkagePage::m_lbLinkChannle, "Alarm.Link channel cfg"},
        {&Ui_CAlarmLinkagePage::m_lbLinkParam, "Alarm.Link Param"},
        {&Ui_CAlarmLinkagePage::m_lbLinkWall, "Alarm.Link TVWall"},
        {&Ui_CAlarmLinkagePage::m_lbDecorde, "Alarm.Decoder"},
        {&Ui_CAlarmLinkagePage::m_lbDecChannel, "Alarm.Dec Channel"},
        {&Ui_CAlarmLinkagePage::m_lbLinkStore, "Alarm.Link Storyage"},
        {&Ui_CAlarmLinkagePage::m_lbPreset, "Alarm.Preset point"},
        {&Ui_CAlarmLinkagePage::m_lbStayTime, "Alarm.Stay time"},
        {&Ui_CAlarmLinkagePage::m_lbWndNo, "Alarm.Wnd"},
        {&Ui_CAlarmLinkagePage::m_lbTimeAfterAlarm, "Alarm.Record Time after Alarm"},
        {&Ui_CAlarmLinkagePage::m_lbtimeBeforeAlarm, "Alarm.Record Time before Alarm"},
    };
    for (const auto& [label, key] : kLabels)
        (m_pUi->*label)->setText(Tr(key));
    static const std::pair<CPictureButton* Ui_CAlarmLinkagePage::*, const char*> kButtons[] = {
        {&Ui_CAlarmLinkagePage::m_btnSave, "Alarm.Save"},
        {&Ui_CAlarmLinkagePage::m_btnCancel, "Alarm.Cancel"},
        {&Ui_CAlarmLinkagePage::m_btnEmap, "Alarm.Location Emap"},
        {&Ui_CAlarmLinkagePage::m_btnAlarmCap, "Alarm.Capture picture"},
        {&Ui_CAlarmLinkagePage::m_btnSound, "Alarm.Sound"},
    };
    for (const auto& [button, key] : kButtons)
        (m_pUi->*button)->setText(Tr(key));
    m_pUi->m_ckLinkSave->setText(Tr("Alarm.LinkEnable"));

    QTableWidget* table = m_pUi->m_tableAlarm;
    // The columns must exist before the header labels are set, since labels beyond the column
    // count are dropped.
    table->setColumnCount(linkage::kColumnCount);
    table->setRowCount(0);
    // The order must match the kColumn constants: the fourth key, for the stay time, belongs to
    // kColumnStay, which is 3.
    static const char* const kHeaders[] = {"Alarm.Device name", "Alarm.ChannelNo",    "Alarm.Wnd",   "Alarm.Stay time",
                                           "Alarm.Preset point", "Alarm.LinkWall", "Alarm.Delete"};
    QStringList headers;
    for (const char* key : kHeaders)
        headers << Tr(key);
    table->setHorizontalHeaderLabels(headers);
    // The loop stops before the delete column because kColumnWidths has six entries for seven
    // columns. Those six take 550 pixels, and the last section stretches over the rest.
    for (int column = 0; column < linkage::kColumnDelete; ++column)
        table->setColumnWidth(column, linkage::kColumnWidths[column]);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(linkage::kRowHeight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);

    m_pUi->m_treeDevice->setModel(m_tree);
    // The header is hidden but still sets the column width, which here follows the contents rather
    // than the pane.
    m_pUi->m_treeDevice->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pUi->m_treeDevice->header()->setStretchLastSection(false);

    for (CPictureButton* reaction : {m_pUi->m_btnEmap, m_pUi->m_btnAlarmCap, m_pUi->m_btnSound}) {
        // Checkable buttons keep their state, which slot_btnSave reads as the rule's flags.
        reaction->setCheckable(true);
        m_context.SkinPictureButton(reaction, QStringLiteral("UIInside_Operate_Chk"), QLatin1String(kPictureFile));
    }
    for (CPictureButton* bar : {m_pUi->m_btnSave, m_pUi->m_btnCancel})
        m_context.SkinPictureButton(bar, QStringLiteral("MainWig_Operate_Btn"), QLatin1String(kPictureFile));
    // Only hidden: the combo box is still filled with its one value, 0, and Save reads it from
    // there.
    m_pUi->m_lbtimeBeforeAlarm->hide();
    m_pUi->m_cmbTimeBefore->hide();
}

void CAlarmLinkagePage::ApplySkin()
{
    const auto style = [this](const char* key) {
        return m_context.GetStyleValue(QLatin1String(key), QLatin1String(kOemStyleFile));
    };
    const bool standard = m_context.GetOEMType() == core::kOemStandard;
    // The selector names this one widget, so the border and background do not spread to its
    // children. The same holds for the two bars below.
    m_pUi->m_widgetRight->setStyleSheet(
        QStringLiteral("QWidget#m_widgetRight{border-left:1px solid gray;%1}").arg(style("/MultiView/MAIN_BKGround")));
    if (standard)
        m_pUi->frame->setStyleSheet(QStringLiteral(
            "#frame{background:rgb(241,242,243);border-top:1px solid rgb(210,210,210);"
            "border-bottom:1px solid rgb(210,210,210);} #frame QWidget{color:#666666;}"));
    else
        m_pUi->frame->setStyleSheet(QStringLiteral("#frame{%1}").arg(style("/MultiView/SUB_BKGround")));
    m_pUi->m_widgetAlarmType->setStyleSheet(
        QStringLiteral("QWidget#m_widgetAlarmType{%1}").arg(style("/MultiView/TITLE_BKGround")));
    m_pUi->m_widgetLink->setStyleSheet(QStringLiteral("QWidget#m_widgetLink{%1} QToolButton{border:0px; color:white}")
                                           .arg(style("/MultiView/TAIL_BKGround")));
    if (standard)
        m_pUi->m_tableAlarm->setStyleSheet(QStringLiteral(
            "QTableWidget{alternate-background-color: rgb(223,223,225);background: rgb(239,239,241);}"));
    if (m_context.m_skin.sidePanelPlacement != 0) {
        // removeWidget takes a pane out of the layout without deleting it. Adding the tree first
        // puts it on the left, and the stretch of 1 has to be given again because it was lost with
        // the old layout item.
        m_pUi->paneLayout->removeWidget(m_pUi->m_widgetLeft);
        m_pUi->paneLayout->removeWidget(m_pUi->m_widgetRight);
        m_pUi->paneLayout->addWidget(m_pUi->m_widgetRight);
        m_pUi->paneLayout->addWidget(m_pUi->m_widgetLeft, 1);
    }
}

void CAlarmLinkagePage::FillValueLists()
{
    m_pUi->m_editStayTime->setText(QLatin1String(linkage::kDefaultStay));
    // The automatic entry takes index 0, so window n sits at index n.
    m_pUi->m_cmbWndNo->addItem(Tr("Alarm.AutoWnd"));
    for (int w = 1; w <= alarms::kAlarmWindows; ++w)
        m_pUi->m_cmbWndNo->addItem(QString::number(w));
    // Index and item data agree for each entry: 0 for no preset, then 1 to 256.
    m_pUi->m_spPreset->addItem(Tr("Alarm.NoLink"), 0);
    for (int p = 1; p <= linkage::kPresetCount; ++p)
        m_pUi->m_spPreset->addItem(QString::number(p), p);
    m_pUi->m_cmbTimeBefore->addItem(QLatin1String(linkage::kTimeBeforeValue));
    for (int seconds : linkage::kTimeAfterValues)
        m_pUi->m_cmbTimeAfter->addItem(QString::number(seconds));
    // Called directly, and before Connect, so that the decoder list has its entries from the
    // start.
    slot_updateDecoder();
}

void CAlarmLinkagePage::Connect()
{
    Ui_CAlarmLinkagePage* ui = m_pUi;
    // Both slots listen to the same signal and run in the order of connection: the rule is loaded
    // first, then the recording box is shown or hidden.
    connect(ui->m_cmbAlarmType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAlarmLinkagePage::slot_AlarmTypeChanged);
    connect(ui->m_cmbAlarmType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAlarmLinkagePage::slot_selectAlarmTypeChanged);
    connect(ui->m_tableAlarm, &QTableWidget::cellPressed, this, &CAlarmLinkagePage::slot_CellClicked);
    // Without mouse tracking, cellEntered comes only while a button is held, so a drag across the
    // rows is followed too.
    connect(ui->m_tableAlarm, &QTableWidget::cellEntered, this, &CAlarmLinkagePage::slot_CellClicked);
    connect(ui->m_treeDevice, &QTreeView::doubleClicked, this, &CAlarmLinkagePage::slot_DbClickDeviceTree);
    connect(ui->m_treeDevice, &QTreeView::clicked, this, &CAlarmLinkagePage::slot_ClickDeviceTree);
    // Checking the recording box takes effect at Save.
    connect(ui->m_btnSave, &QAbstractButton::clicked, this, &CAlarmLinkagePage::slot_btnSave);
    connect(ui->m_btnCancel, &QAbstractButton::clicked, this, &CAlarmLinkagePage::slot_btnCancel);
    connect(ui->m_cmbDecoder, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAlarmLinkagePage::slot_decoderChanged);
    // activated fires only on a choice by the user, unlike currentIndexChanged. The window, preset
    // and output boxes use it too, and textEdited does the same for the stay time, so setting
    // these editors from code does not count as an edit.
    connect(ui->m_cmbDecoder, qOverload<int>(&QComboBox::activated), this, &CAlarmLinkagePage::slot_decoderActived);
    connect(ui->m_cmbDecoderChannel, qOverload<int>(&QComboBox::activated), this,
            &CAlarmLinkagePage::slot_decoderChannelChanged);
    connect(ui->m_cmbWndNo, qOverload<int>(&QComboBox::activated), this, &CAlarmLinkagePage::slot_wndnoChanged);
    connect(ui->m_editStayTime, &QLineEdit::textEdited, this, &CAlarmLinkagePage::slot_stayTimeChanged);
    connect(ui->m_spPreset, qOverload<int>(&QComboBox::activated), this, &CAlarmLinkagePage::slot_presetChanged);
}

// The name is written only when the device is found; on false the caller's string is unchanged.
bool CAlarmLinkagePage::DeviceName(int devId, QString& name) const
{
    const CDeviceRef device(m_center, devId);
    if (!device)
        return false;
    name = device.DisplayName();
    return true;
}

// An entry without a source leaves the page as it was. Otherwise the old clone and all pointers
// into it go before the new source is loaded.
void CAlarmLinkagePage::slot_ShowCurrentAlarmLinkInfo(int nOperate, CMyListItem* pList)
{
    CAlarmLinkSource* source = CAlarmSourceList::SourceOf(pList);
    if (source == nullptr)
        return;
    show();
    delete m_pEditSource;
    m_pEditSource = nullptr;
    m_pCurRule = nullptr;
    m_nOperate = nOperate;
    // Clearing a filled box emits index -1 to slot_AlarmTypeChanged, which returns at once because
    // the clone is already null. That is why the pointers are reset first.
    m_pUi->m_cmbAlarmType->clear();
    m_pListSource = source;
    // The page owns this copy, and edits stay in it until Save.
    m_pEditSource = source->Clone();
    for (const auto& [key, type] : linkage::AlarmTypesOf(source->GetChannelType()))
        m_pUi->m_cmbAlarmType->addItem(Tr(key), type);
    m_pUi->m_cmbAlarmType->setCurrentIndex(0);
    // While m_nOperate is 0, slot_AlarmTypeChanged returns early, so filling the box above loaded
    // nothing. Setting it to 1 lets the reload below pass that check.
    if (nOperate == 0) {
        m_pCurRule = nullptr;
        m_nOperate = 1;
        m_pUi->m_tableAlarm->setRowCount(0);
    }
    // Adding the first type already made index 0 current, so setCurrentIndex(0) emits nothing, and
    // the load must be called directly.
    ReloadCurrentType();
}

void CAlarmLinkagePage::slot_ShowAlarmPage(bool bshow)
{
    setVisible(bshow);
    if (!bshow) {
        // The list has deleted the source this page showed.
        m_pListSource = nullptr;
        // Only the clone is deleted; the list's source is just forgotten.
        delete m_pEditSource;
        m_pEditSource = nullptr;
        m_pCurRule = nullptr;
        m_nCurRow = -1;
    }
}

// Calls the slot itself, since setting a combo box to the index it already has emits no signal.
void CAlarmLinkagePage::ReloadCurrentType()
{
    slot_AlarmTypeChanged(m_pUi->m_cmbAlarmType->currentIndex());
}

void CAlarmLinkagePage::slot_AlarmTypeChanged(int nIndex)
{
    const int type = m_pUi->m_cmbAlarmType->itemData(nIndex).toInt();
    if (m_pEditSource == nullptr || m_nOperate == 0)
        return;
    m_pUi->m_tableAlarm->setRowCount(0);
    m_nCurRow = -1;
    // A type without a rule gives null here and no new rule, so looking through the types adds
    // nothing to the clone. EnsureRule creates the rule when one is needed.
    CAlarmLinkRule* rule = m_pEditSource->FindRule(static_cast<int16_t>(type));
    if (rule != nullptr) {
        ALARM_LINK_POLICY policy;
        for (int more = rule->FirstPolicy(policy); more == 0; more = rule->NextPolicy(policy)) {
            QString name;
            // A camera that is gone keeps its policy, without a row.
            if (DeviceName(policy.DevID, name))
                AddPolicyRow(name, policy);
        }
    }
    m_pCurRule = rule;
    const bool any = rule != nullptr;
    // The test of any comes first in each line and keeps a null rule from being read; without a
    // rule every box is unchecked.
    m_pUi->m_btnEmap->setChecked(any && rule->Emap != 0);
    m_pUi->m_btnAlarmCap->setChecked(any && rule->Capture != 0);
    m_pUi->m_btnSound->setChecked(any && rule->Sound != 0);
    m_pUi->m_ckLinkSave->setChecked(any && rule->AlarmRecord != 0);
    const int after = any ? rule->TimeAfter : linkage::kDefaultTimeAfter;
    QStringList texts;
    for (int i = 0; i < m_pUi->m_cmbTimeAfter->count(); ++i)
        texts << m_pUi->m_cmbTimeAfter->itemText(i);
    // The texts are 20, 40, 60, 80, 100 and 120, so the default of 20 is entry 0 and a stored 60
    // is entry 2.
    m_pUi->m_cmbTimeAfter->setCurrentIndex(linkage::IndexOfValue(texts, after));
}

void CAlarmLinkagePage::slot_selectAlarmTypeChanged(int index)
{
    // The test is on the position in the list, not on the alarm type's number: only the first type
    // offered shows the recording box. Hiding it does not clear it, and Save still reads its
    // values.
    m_pUi->m_groupBoxLinkSave->setVisible(index == 0);
}

// Gives the current rule and adds it to the clone on first need. The result is null when no source
// is loaded or no alarm type is selected, so callers must check it.
CAlarmLinkRule* CAlarmLinkagePage::EnsureRule()
{
    if (m_pCurRule == nullptr && m_pEditSource != nullptr) {
        const int current = m_pUi->m_cmbAlarmType->currentIndex();
        if (current < 0)
            return nullptr;
        m_pCurRule = m_pEditSource->AddRule(static_cast<int16_t>(m_pUi->m_cmbAlarmType->itemData(current).toInt()));
    }
    return m_pCurRule;
}

// Each check returns before the list's source is touched, so a refused Save keeps the edits in the
// clone for another try.
void CAlarmLinkagePage::slot_btnSave()
{
    if (m_pEditSource == nullptr || m_pListSource == nullptr)
        return;
    if (EnsureRule() == nullptr) {
        ShowMessage("Tip.Please select one alarm type!");
        return;
    }
    // This counts rows, not policies: policies whose camera is gone have no row and do not satisfy
    // the check.
    if (m_pUi->m_tableAlarm->rowCount() == 0) {
        ShowMessage("Tip.Please add at least one linkage object!");
        return;
    }
    linkage::RULE_FLAGS flags;
    flags.capture = m_pUi->m_btnAlarmCap->isChecked();
    flags.emap = m_pUi->m_btnEmap->isChecked();
    flags.sound = m_pUi->m_btnSound->isChecked();
    flags.record = m_pUi->m_ckLinkSave->isChecked();
    // Both an empty choice and a text that is no number become -1, which ApplyRuleFlags then gets
    // to judge.
    const auto timeOf = [](QComboBox* combo) {
        return combo->currentIndex() < 0 ? -1 : linkage::ReadNumber(combo->currentText()).value_or(-1);
    };
    // EnsureRule has succeeded above, so m_pCurRule is not null here.
    if (!linkage::ApplyRuleFlags(*m_pCurRule, flags, timeOf(m_pUi->m_cmbTimeBefore), timeOf(m_pUi->m_cmbTimeAfter))) {
        ShowMessage("Tip.Please select the true alarm link record save time!");
        return;
    }
    bool restart = false;
    // The question is asked before the data is stored, but the answer only decides about the
    // restart: the rule is saved either way.
    if (m_context.m_runState.nBackupState != 0) {
        TipsDlg ask(this);
        restart = ask.ShowTips(Tr("Tip.The alarmlink record configure is changed,to restart the backup progress to use the new configure?"),
                               Tr("System.Prompt"), false, 0) == 1;
    }
    // Copying into the existing object keeps the list's pointer valid, and it must come before the
    // signal so that receivers find the new rules.
    m_pListSource->CopyFrom(m_pEditSource);
    emit sig_saveAlarmSource();
    // The backup program reads the linkage at its start: restart it once the file holds the rule.
    if (restart)
        emit sig_sendBackProgressInfo(linkage::kBackupRestart);
}

void CAlarmLinkagePage::slot_btnCancel()
{
    if (m_pEditSource == nullptr || m_pListSource == nullptr)
        return;
    // The copy may replace the clone's rules, so the reload must follow: it looks up m_pCurRule
    // again and redraws the table from the restored data.
    m_pEditSource->CopyFrom(m_pListSource);
    ReloadCurrentType();
}

void CAlarmLinkagePage::slot_updateDecoder()
{
    QComboBox* decoders = m_pUi->m_cmbDecoder;
    // Once connected, clearing a filled list sends index -1 to slot_decoderChanged, which empties
    // the output list as well. The first entry added then becomes current and fills it again.
    decoders->clear();
    decoders->addItem(Tr("Alarm.NoLink"), qlonglong(0));
    for (const auto& entry : m_center.TvWallDecoders()) {
        QString name;
        // A decoder whose device is unknown is left out, so list positions do not match the map's
        // order; the id has to be read from the item data.
        if (DeviceName(static_cast<int>(entry.first), name))
            decoders->addItem(name, qlonglong(entry.first));
    }
}

void CAlarmLinkagePage::slot_decoderChanged(int nIndex)
{
    QComboBox* outputs = m_pUi->m_cmbDecoderChannel;
    // The outputs belong to one decoder, so the old ones go even when no decoder is selected.
    outputs->clear();
    if (nIndex < 0)
        return;
    outputs->addItem(Tr("Alarm.NoLink"), 0);
    const CDeviceRef decoder(m_center, m_pUi->m_cmbDecoder->itemData(nIndex).toInt());
    // An id without a device leaves the list with its no-link entry alone.
    if (!decoder)
        return;
    const QString word = Tr("Alarm.Channel");
    for (int k = 1; k <= decoder->TotalChannel; ++k)
        outputs->addItem(QStringLiteral("%1%2").arg(word).arg(k), 0);
}
