/*
 * Runs the alarm information dialog, which shows live notices by view and searches the log
 * database. Arriving notices go through slot_InsertNotices, which adds rows if the current view
 * shows them, queues them for the log writer and records them in the lists. RefreshTable rebuilds
 * a view from those lists when the dialog is shown or the view changes. A search stores its
 * criteria in m_shownSearch, and ShowSearchPage reads one page at a time from the database after
 * flushing the writer.
 */
#include "app/alarm/AlarmNoticeWidget.h"

#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLogSearch.h"
#include "app/alarm/AlarmNoticeForm.h"
#include "app/alarm/AlarmTexts.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/util/FixedText.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlUserList.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/TipsDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace alarms;

namespace {

constexpr char kPicSettingFile[] = "PicSetting.Conf";
constexpr char kOemStyleFile[] = "OEMStyle.conf";

}  // namespace

// The database is passed as a function rather than a pointer, so the log writer's Database() asks
// the data center anew on each call instead of keeping a pointer from construction.
CAlarmNoticeWidget::CAlarmNoticeWidget(QWidget* parent)
    : CAlarmNoticeWidget(parent, *CAppContext::GetInstance(), *CDataCenter::GetInstance(),
                         [] { return CDataCenter::GetInstance()->GetLogDatabase(); })
{
}

CAlarmNoticeWidget::CAlarmNoticeWidget(QWidget* parent, CAppContext& context, CDataCenter& center,
                                       CAlarmLogWriter::DatabaseOf database)
    : CTitleDialog(parent), m_context(context), m_center(center), m_lists(context), m_log(std::move(database))
{
    BuildForm();
}

// Waits for the lists' trim before anything is torn down. Deleting m_pUi frees only the holder of
// the pointers; the widgets go with their Qt parents.
CAlarmNoticeWidget::~CAlarmNoticeWidget()
{
    m_lists.WaitForTrim();
    delete m_pUi;
}

QString CAlarmNoticeWidget::Tr(const char* key) const
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// The order matters: the form comes first because everything else uses its pointers, and the
// combos are filled before their signals are connected, so that filling them doesn't run the slots
// on a half-built dialog.
void CAlarmNoticeWidget::BuildForm()
{
    m_pUi = new Ui_CAlarmNoticeWidget;
    auto* content = new QWidget(this);
    m_pUi->setupUi(content);
    m_contentLayout->addWidget(content);
    resize(kDialogWidth, kDialogHeight);
    setTitle(Tr("Alarm.Show Information"));

    QTableWidget* table = m_pUi->m_tableAlarm;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnCount(2);
    table->setRowCount(0);
    table->setColumnWidth(0, kTimeColumnWidth);

    // A button's place in this array becomes its group id, and slot_ChangeBtnSelect uses that id
    // as the view number. The order must therefore match the kView constants, and kViewKeys must
    // run parallel to it.
    QToolButton* views[] = {m_pUi->m_btnDyDetect,   m_pUi->m_btnOutAlarm, m_pUi->m_btnvideoLose,
                            m_pUi->m_btnOtherAlarm, m_pUi->m_btnSysInfo,  m_pUi->m_btnSearch};
    static constexpr const char* kViewKeys[] = {"Alarm.DynamicDetect", "Alarm.OutAlarm", "Alarm.VideoLose",
                                                "Alarm.OtherAlarm",    "Alarm.SysInfo",  "Alarm.InfoSearch"};
    m_viewGroup = new QButtonGroup(this);
    for (int n = 0; n < 6; ++n) {
        views[n]->setText(Tr(kViewKeys[n]));
        m_viewGroup->addButton(views[n], n);
    }
    m_pUi->m_lbUser->setText(Tr("Alarm.User"));

    m_context.SkinPictureButton(m_pUi->m_btSearch, QStringLiteral("UIInside_Operate_Chk"), QLatin1String(kPicSettingFile));
    // OEM type 0 has fixed colours; the others take the background from the OEM style file.
    if (m_context.GetOEMType() == 0) {
        m_pUi->widget_2->setStyleSheet(QStringLiteral(
            "QToolButton{border:0px;} QWidget#widget_2{background:rgb(241,242,243);"
            "border-top:1px solid rgb(210,210,210);border-bottom:1px solid rgb(210,210,210);}"));
    } else {
        m_pUi->widget_2->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;} QWidget#widget_2{%1}")
                .arg(m_context.GetStyleValue(QStringLiteral("/MultiView/MAIN_BKGround"), QLatin1String(kOemStyleFile))));
    }
    m_pUi->topWiget->setStyleSheet(
        m_context.GetStyleValue(QStringLiteral("/MultiView/mainwidget_topWiget"), QLatin1String(kOemStyleFile)) +
        m_context.GetStyleValue(QStringLiteral("/MultiView/mainwidget_tabWidget"), QLatin1String(kOemStyleFile)));

    connect(m_viewGroup, &QButtonGroup::idClicked, this, &CAlarmNoticeWidget::slot_ChangeBtnSelect);
    connect(table, &QTableWidget::cellClicked, this, &CAlarmNoticeWidget::slot_CellClicked);
    connect(m_pUi->m_btSearch, &QToolButton::clicked, this, &CAlarmNoticeWidget::slot_btnSearchClicked);
    for (CPictureButton* turn : {m_pUi->m_btnNewer, m_pUi->m_btnOlder})
        m_context.SkinPictureButton(turn, QStringLiteral("UIInside_Operate_Chk"), QLatin1String(kPicSettingFile));
    m_pUi->m_btnNewer->setText(Tr("Alarm.Newer"));
    m_pUi->m_btnOlder->setText(Tr("Alarm.Older"));
    // The page is worked out at click time from m_searchPage, which ShowPageLine updates after
    // each result.
    connect(m_pUi->m_btnNewer, &QToolButton::clicked, this, [this] { ShowSearchPage(m_searchPage - 1); });
    connect(m_pUi->m_btnOlder, &QToolButton::clicked, this, [this] { ShowSearchPage(m_searchPage + 1); });

    m_searchGroup = new QButtonGroup(this);
    // Ids 0 for alarms and 1 for operations are the same numbers that m_nSearchKind and the kind
    // in m_shownSearch use.
    m_searchGroup->addButton(m_pUi->m_radioAlarm, 0);
    m_searchGroup->addButton(m_pUi->m_radioOperate, 1);
    m_pUi->m_radioAlarm->setChecked(true);
    connect(m_searchGroup, &QButtonGroup::idClicked, this, &CAlarmNoticeWidget::slot_btnSearchInfo);
    m_pUi->m_radioOperate->setText(Tr("Alarm.SysInfo"));
    m_pUi->m_radioAlarm->setText(Tr("Alarm.AlarmInfo"));

    InitUserCombo();
    // The type number travels as item data, so searches don't depend on the translated text to
    // know the type.
    for (int type = 0; type < kAlarmTypeCount; ++type)
        m_pUi->m_cmbAlarmType->addItem(AlarmTypeText(type), type);
    m_pUi->m_cmbAlarmType->setCurrentIndex(0);

    const QDate today = QDate::currentDate();
    // The default range is the whole of today, from 00:00:00 to 23:59:59.
    m_pUi->m_timeBeg->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pUi->m_timeEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    // Each device the walk returns is given back with Release once its name and id are copied, so
    // an early exit from the loop would have to release it too. A device with an empty name is
    // listed by its address.
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        m_pUi->m_cmbDevice->addItem(QString::fromUtf8(device->DevName[0] != '\0' ? device->DevName : device->Adress),
                                    device->ID);
        device->Release();
    }
    // activated fires only when the user picks an entry, while currentIndexChanged also fires on
    // changes made in code. Code that changes the device must therefore call slot_cmbDevChange
    // itself, as slot_UpDateDevice does.
    connect(m_pUi->m_cmbDevice, QOverload<int>::of(&QComboBox::activated), this, &CAlarmNoticeWidget::slot_cmbDevChange);
    connect(m_pUi->m_cmbAlarmType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CAlarmNoticeWidget::slot_cmgTypeChange);

    m_pUi->m_lbAlarmType->setText(Tr("Alarm.AlarmType"));
    m_pUi->m_lbDevice->setText(Tr("Alarm.Device"));
    m_pUi->m_lbStartTime->setText(Tr("Alarm.StartTime"));
    m_pUi->m_lbEndTime->setText(Tr("Alarm.EndTime"));
    m_pUi->m_lbChannel->setText(Tr("Alarm.ChannelNo"));
    m_pUi->m_btSearch->setText(Tr("Alarm.Search"));
}

// Empty when the data center has no such device. Callers decide what that means: RefreshTable
// leaves the alarm out, while slot_InsertNotices passes the missing name on to AlarmRowText.
std::optional<QString> CAlarmNoticeWidget::DeviceName(int devId) const
{
    CDeviceRef device(m_center, devId);
    if (!device)
        return std::nullopt;
    return device.DisplayName();
}

// Rebuilds from the lists on each show, which also clears search rows left from before.
void CAlarmNoticeWidget::showEvent(QShowEvent* event)
{
    CTitleDialog::showEvent(event);
    RefreshTable(m_nCurView);
}

// Each call puts its row on top, so of several calls the last one ends up first.
void CAlarmNoticeWidget::InsertRow(int32_t id, const QString& time, const QString& text, bool handled)
{
    InsertRows({TABLE_ROW{id, time, text, handled}});
}

// Takes the rows oldest first and shows them newest first, above those already in the table.
void CAlarmNoticeWidget::InsertRows(const std::vector<TABLE_ROW>& rows)
{
    if (rows.empty())
        return;
    QTableWidget* table = m_pUi->m_tableAlarm;
    // Rows beyond what a rebuild could show would only grow during an alarm storm, so of a long
    // batch only the newest rows that fit go in.
    const int count = static_cast<int>(std::min<size_t>(rows.size(), kMaxTableRows));
    // One insertion for the whole batch moves the existing rows down once instead of once per row.
    table->model()->insertRows(0, count);
    for (int row = 0; row < count; ++row) {
        // Reads the batch from its end: with 5 rows, table row 0 takes rows[4] and row 4 takes
        // rows[0]. In a batch longer than the limit, the oldest entries at the front are not
        // reached.
        const TABLE_ROW& entry = rows[rows.size() - 1 - static_cast<size_t>(row)];
        auto* timeItem = new QTableWidgetItem(entry.time);
        // The notice id is kept in the time cell, where slot_CellClicked reads it back, so it must
        // stay in column 0.
        timeItem->setData(kNoticeIdRole, static_cast<qlonglong>(entry.id));
        auto* textItem = new QTableWidgetItem(entry.text);
        const QColor colour = entry.handled ? Qt::black : Qt::red;
        timeItem->setForeground(colour);
        textItem->setForeground(colour);
        table->setItem(row, 0, timeItem);
        table->setItem(row, 1, textItem);
    }
    // Cuts from the bottom, where the oldest rows are.
    if (table->rowCount() > kMaxTableRows)
        table->setRowCount(kMaxTableRows);
}

// Empties the table and fills it for the given view. The search area is hidden first and comes
// back only for the search view, which starts without rows until a search is run.
void CAlarmNoticeWidget::RefreshTable(int view)
{
    QTableWidget* table = m_pUi->m_tableAlarm;
    table->clearContents();
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({Tr("Alarm.Time"), Tr("Alarm.Event Description")});
    m_pUi->widget_2->hide();
    // An empty result resets the page line, so the row range of an earlier search doesn't stay
    // below other rows.
    ShowPageLine(SEARCH_RESULT());
    if (view >= kViewMotion && view <= kViewOther) {
        m_lists.ForEachAlarm([&](const ALARM_NOTICE_ITEM& item) {
            if (!ViewShowsKind(view, item.byAlarmType))
                return;
            const std::optional<QString> name = DeviceName(item.nDevID);
            if (name)
                InsertRow(item.nID, TimeOfDay(item.tTime), AlarmRowText(item, name), item.bHandled != 0);
        });
    } else if (view == kViewOperations) {
        m_lists.ForEachOperation([&](const ALARM_NOTICE_ITEM& item, const QString& text) {
            InsertRow(item.nID, TimeOfDay(item.tTime), text, item.bHandled != 0);
        });
    } else if (view == kViewSearch) {
        m_pUi->widget_2->show();
        // The channels are refilled from the selected device, because FillChannels only appends.
        m_pUi->m_cmbChannel->clear();
        if (m_pUi->m_cmbDevice->currentIndex() >= 0)
            FillChannels(m_pUi->m_cmbDevice->currentData().toInt());
        if (m_pUi->m_cmbAlarmType->currentIndex() >= 0) {
            const bool wide = IsDeviceWideType(m_pUi->m_cmbAlarmType->currentData().toInt());
            m_pUi->m_lbChannel->setVisible(!wide);
            m_pUi->m_cmbChannel->setVisible(!wide);
        }
    }
}

// Appends channels to the combo, so callers clear it first or entries would double. The sensor
// type counts the device's alarm inputs, other types its total channels. With a count of 4 the
// entries read 1 to 4 and carry 0 to 3 as data, which is what a search passes on. An unknown
// device adds nothing.
void CAlarmNoticeWidget::FillChannels(int devId)
{
    CDeviceRef device(m_center, devId);
    if (!device)
        return;
    const int count = m_nSearchAlarmType == kAlarmSensor ? device->AlarmChannel : device->TotalChannel;
    for (int n = 0; n < count; ++n)
        m_pUi->m_cmbChannel->addItem(QString::number(n + 1), n);
    m_pUi->m_cmbChannel->setCurrentIndex(count > 0 ? 0 : -1);
}

void CAlarmNoticeWidget::slot_InsertOneAlarmToTalbe(long lInfoID)
{
    slot_InsertNotices({alarms::QUEUED_NOTICE{lInfoID, true, QString()}});
}

void CAlarmNoticeWidget::slot_InsertOneSysInfo(long lInfoID, QString strInfo)
{
    slot_InsertNotices({alarms::QUEUED_NOTICE{lInfoID, false, strInfo}});
}

// Handles a batch in one pass. A notice whose record can't be copied is skipped entirely: no row,
// no log entry, no list entry. For the others only the row depends on the current view; logging
// and listing happen whichever view is open, and even while the dialog is hidden.
void CAlarmNoticeWidget::slot_InsertNotices(const alarms::NOTICE_BATCH& batch)
{
    std::vector<TABLE_ROW> rows;
    QList<int32_t> alarmIds;
    QList<LISTED_OPERATION> operations;
    for (const alarms::QUEUED_NOTICE& notice : batch) {
        ALARM_NOTICE_ITEM item;
        if (!m_context.CopyAlarmNotice(static_cast<int>(notice.id), &item))
            continue;
        const bool handled = item.bHandled != 0;
        if (notice.alarm) {
            if (ViewShowsKind(m_nCurView, item.byAlarmType))
                rows.push_back({item.nID, TimeOfDay(item.tTime), AlarmRowText(item, DeviceName(item.nDevID)), handled});
            m_log.WriteAlarm(item);
            alarmIds.append(item.nID);
            continue;
        }
        if (m_nCurView == kViewOperations)
            rows.push_back({item.nID, TimeOfDay(item.tTime), notice.text, handled});
        const QByteArray utf8 = notice.text.toUtf8();
        m_log.WriteOperation(item, utf8);
        // The list keeps the text cut to the log's field size. A longer text thus appears whole in
        // the row added now and shortened once the view is rebuilt.
        char cut[store::kDescriptionSize] = {};
        CopyFixedText(cut, sizeof cut, utf8.constData(), static_cast<size_t>(utf8.size()));
        operations.append(LISTED_OPERATION{item.nID, QString::fromUtf8(cut)});
    }
    // Rows are gathered and inserted together after the loop, so the table changes once per batch.
    InsertRows(rows);
    m_lists.AddAlarms(alarmIds);
    m_lists.AddOperations(operations);
}

// Marks the clicked notice as handled and turns its row black, but only if the context accepts the
// id; otherwise the colours stay. Rows of an operator search store no id, and the missing value
// reads as 0, the same as in alarm search rows.
void CAlarmNoticeWidget::slot_CellClicked(int nRow, int)
{
    QTableWidget* table = m_pUi->m_tableAlarm;
    QTableWidgetItem* cell = table->item(nRow, 0);
    if (cell == nullptr)
        return;
    if (!m_context.SetAlarmNoticeHandled(static_cast<int>(cell->data(kNoticeIdRole).toLongLong())))
        return;
    cell->setForeground(Qt::black);
    if (QTableWidgetItem* text = table->item(nRow, 1))
        text->setForeground(Qt::black);
}

void CAlarmNoticeWidget::slot_ChangeBtnSelect(int index)
{
    m_nCurView = index;
    RefreshTable(index);
}

// Takes a language key, not finished text.
void CAlarmNoticeWidget::ShowMessage(const QString& key)
{
    TipsDlg tips(this);
    tips.ShowTips(CInitLanguage::GetInstance()->Translate(key), Tr("System.Prompt"), true, 0);
}

// Starts a new alarm search at its first page and returns the count from its result. A combo
// without a selection leaves its field at the default of ALARM_SEARCH_INPUT.
int CAlarmNoticeWidget::SearchAlarmInfo()
{
    ALARM_SEARCH_INPUT input;
    input.from = m_pUi->m_timeBeg->dateTime().toSecsSinceEpoch();
    input.to = m_pUi->m_timeEnd->dateTime().toSecsSinceEpoch();
    input.user = m_pUi->m_cmbUser->currentIndex() >= 0 ? m_pUi->m_cmbUser->currentText() : QString();
    if (m_pUi->m_cmbDevice->currentIndex() >= 0)
        input.devId = m_pUi->m_cmbDevice->currentData().toInt();
    if (m_pUi->m_cmbAlarmType->currentIndex() >= 0)
        input.type = m_pUi->m_cmbAlarmType->currentData().toInt();
    if (m_pUi->m_cmbChannel->currentIndex() >= 0)
        input.channel = m_pUi->m_cmbChannel->currentData().toInt();
    input.typeText = m_pUi->m_cmbAlarmType->currentText();
    // The criteria are copied, so turning pages repeats the search as it was started even if the
    // user has since edited the fields.
    m_shownSearch = SHOWN_SEARCH{0, input};
    return ShowSearchPage(0);
}

// Operator events are searched by user and time alone; device, type and channel keep their
// defaults.
int CAlarmNoticeWidget::SearchSysInfo()
{
    ALARM_SEARCH_INPUT input;
    input.from = m_pUi->m_timeBeg->dateTime().toSecsSinceEpoch();
    input.to = m_pUi->m_timeEnd->dateTime().toSecsSinceEpoch();
    input.user = m_pUi->m_cmbUser->currentIndex() >= 0 ? m_pUi->m_cmbUser->currentText() : QString();
    m_shownSearch = SHOWN_SEARCH{1, input};
    return ShowSearchPage(0);
}

// Reads and shows one zero-based page of the stored search, and returns -1 if no search has been
// started yet.
int CAlarmNoticeWidget::ShowSearchPage(int page)
{
    if (!m_shownSearch)
        return -1;
    ALARM_SEARCH_INPUT input = m_shownSearch->input;
    input.page = page;
    const bool alarmRows = m_shownSearch->kind == 0;
    // Notices still waiting in the writer's queue would be missing from the result, so they are
    // written first. The GUI thread waits here meanwhile.
    m_log.Flush();
    CLogDatabase* db = m_log.Database();
    SEARCH_RESULT result;
    // Without a database the result stays empty apart from its message, so the table is cleared as
    // well.
    if (db == nullptr)
        result.messageKey = QStringLiteral("Tip.No log info!");
    else if (alarmRows)
        result = SearchAlarms(*db, input, [this](int devId) { return DeviceName(devId); });
    else
        result = SearchOperations(*db, input.user, input.from, input.to, page);
    // The table and page line are brought up to date before the message appears.
    ShowSearchResult(result, alarmRows);
    if (!result.messageKey.isEmpty())
        ShowMessage(result.messageKey);
    return result.count;
}

void CAlarmNoticeWidget::ShowSearchResult(const SEARCH_RESULT& result, bool alarmRows)
{
    QTableWidget* table = m_pUi->m_tableAlarm;
    table->clearContents();
    table->setRowCount(0);
    // Each row goes in at the top: the oldest first, so the newest ends there.
    for (auto row = result.rows.crbegin(); row != result.rows.crend(); ++row) {
        table->insertRow(0);
        auto* timeItem = new QTableWidgetItem(row->time);
        if (alarmRows) {
            // Search rows carry no notice: a click on one marks nothing.
            timeItem->setData(kNoticeIdRole, static_cast<qlonglong>(0));
            timeItem->setForeground(Qt::red);
        }
        table->setItem(0, 0, timeItem);
        table->setItem(0, 1, new QTableWidgetItem(row->text));
    }
    ShowPageLine(result);
}

void CAlarmNoticeWidget::ShowPageLine(const SEARCH_RESULT& result)
{
    const PAGE_LINE line = PageLine(result, Tr("Alarm.Rows %1-%2 of %3"));
    m_pUi->m_lbPage->setText(line.text);
    // Both buttons show as soon as there is a page either way; the one without a page is only
    // disabled, so the pair doesn't jump about at the first and last page.
    m_pUi->m_btnNewer->setVisible(line.newer || line.older);
    m_pUi->m_btnOlder->setVisible(line.newer || line.older);
    m_pUi->m_btnNewer->setEnabled(line.newer);
    m_pUi->m_btnOlder->setEnabled(line.older);
    // The page comes from the result rather than from the page asked for. If the limit were 100, a
    // first row of 200 would give 200 / 100, page 2 counted from 0.
    m_searchPage = line.text.isEmpty() ? 0 : result.first / kSearchLimit;
}

// Gathers the user names and lets UserComboEntries decide which ones to offer and whether the
// combo shows at all. BuildForm calls this, so a message can come up while the dialog is still
// being built.
void CAlarmNoticeWidget::InitUserCombo()
{
    m_pUi->m_cmbUser->clear();
    const QString admin = QStringLiteral("admin");
    const bool rootExists = QDir(m_center.GetProgramFolder()).exists(QLatin1String(dc::kUserRootFromProgram));
    QStringList listed;
    if (CXmlUserList* users = m_center.GetUserList()) {
        USER_LIST_ITEM entry;
        // Despite its name, more is 0 while an entry was delivered; another value ends the walk.
        for (int more = users->FirstUser(entry); more == 0; more = users->NextUser(entry, false))
            listed << QString::fromUtf8(entry.UserName);
    }
    const USER_COMBO combo = UserComboEntries(rootExists, m_center.GetCurrentUserName(), admin, listed);
    if (!combo.messageKey.isEmpty()) {
        // After a message the combo stays empty and its visibility is left as it was.
        ShowMessage(combo.messageKey);
        return;
    }
    m_pUi->m_cmbUser->setVisible(combo.visible);
    m_pUi->m_lbUser->setVisible(combo.visible);
    m_pUi->m_cmbUser->addItems(combo.names);
}

// Switches the search area between alarm and operator search. Type and channel disappear for
// operators, while the device combo stays in place but disabled.
void CAlarmNoticeWidget::slot_btnSearchInfo(int ntype)
{
    const bool alarmSearch = ntype == 0;
    m_pUi->m_lbAlarmType->setVisible(alarmSearch);
    m_pUi->m_lbChannel->setVisible(alarmSearch);
    for (QComboBox* combo : {m_pUi->m_cmbAlarmType, m_pUi->m_cmbChannel}) {
        combo->setEnabled(alarmSearch);
        combo->setVisible(alarmSearch);
    }
    m_pUi->m_cmbDevice->setEnabled(alarmSearch);
    // This is the kind the next click on search will use. The page buttons follow the kind stored
    // in m_shownSearch, so changing the radio button doesn't disturb a result already on screen.
    m_nSearchKind = ntype;
}

void CAlarmNoticeWidget::slot_btnSearchClicked()
{
    if (m_nSearchKind == 0)
        SearchAlarmInfo();
    else
        SearchSysInfo();
}

// Ids are stored in the combo as int, so the long is narrowed to match. Returns -1 when the device
// isn't listed.
int CAlarmNoticeWidget::FindDeviceItem(long devId) const
{
    return m_pUi->m_cmbDevice->findData(static_cast<int>(devId));
}

// A repeated signal for the same device adds no second entry, and an unknown device adds none.
void CAlarmNoticeWidget::slot_addDevice(long lDevID)
{
    const std::optional<QString> name = DeviceName(static_cast<int>(lDevID));
    if (name && FindDeviceItem(lDevID) == -1)
        m_pUi->m_cmbDevice->addItem(*name, static_cast<int>(lDevID));
}

void CAlarmNoticeWidget::slot_delDevice(long lDevID, long)
{
    const int index = FindDeviceItem(lDevID);
    if (index >= 0)
        m_pUi->m_cmbDevice->removeItem(index);
    // Runs even if the combo didn't list the device. The writer keeps its queue in order, so
    // alarms of this device queued earlier are written first and then deleted with the rest.
    m_log.DeleteDeviceAlarms(static_cast<int>(lDevID));
}

void CAlarmNoticeWidget::slot_UpDateDevice(long lDevID)
{
    const std::optional<QString> name = DeviceName(static_cast<int>(lDevID));
    if (!name)
        return;
    const int index = FindDeviceItem(lDevID);
    if (index < 0)
        return;
    m_pUi->m_cmbDevice->setItemText(index, *name);
    // The selected device's channel count may have changed with the update, so its channels are
    // listed again, which also moves the selection back to the first channel.
    if (index == m_pUi->m_cmbDevice->currentIndex())
        slot_cmbDevChange(index);
}

void CAlarmNoticeWidget::slot_cmbDevChange(int index)
{
    m_pUi->m_cmbChannel->clear();
    FillChannels(m_pUi->m_cmbDevice->itemData(index).toInt());
}

// Device-wide types have no channel to choose, so the channel fields are hidden for them.
void CAlarmNoticeWidget::slot_cmgTypeChange(int index)
{
    const int type = m_pUi->m_cmbAlarmType->itemData(index).toInt();
    const bool wide = IsDeviceWideType(type);
    m_pUi->m_lbChannel->setVisible(!wide);
    m_pUi->m_cmbChannel->setVisible(!wide);
    // The channel list depends only on whether the type is the sensor type. Going from one
    // non-sensor type to another compares false with false and returns, keeping the chosen
    // channel; going to or from the sensor type refills the list. m_nSearchAlarmType may therefore
    // lag behind the combo, which is why searches read the type from the combo.
    if ((type == kAlarmSensor) == (m_nSearchAlarmType == kAlarmSensor))
        return;
    // Must be set before FillChannels, which reads it to choose between the two channel counts.
    m_nSearchAlarmType = type;
    m_pUi->m_cmbChannel->clear();
    if (m_pUi->m_cmbDevice->currentIndex() >= 0)
        FillChannels(m_pUi->m_cmbDevice->currentData().toInt());
}
