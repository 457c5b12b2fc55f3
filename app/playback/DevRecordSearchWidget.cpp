/*
 * Turns the channels ticked in the device tree, a day and a time range into playback queries. Tick
 * changes flow from the tree into m_selection, and a search reads that list to build either the
 * single query m_single or, for more than one channel, the list m_chain. StartQuery gives a query
 * its id, stores it and posts it; the owner then calls StartNextQuery after a reply to move along
 * the chain. An empty m_chain is the sign that the last search was a single one, and several
 * methods choose their path by it. The same selection also feeds play-by-time and
 * download-by-time.
 */
#include "app/playback/DevRecordSearchWidget.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"
#include "app/playback/SearchForm.h"
#include "app/playback/SearchTree.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace playback;

namespace {

// The order matters: BuildForm adds these in sequence, and the position in the combo box is what
// slot_OnChangeType passes to DeviceTypeCode.
constexpr const char* kTypeKeys[] = {"Playback.Record All", "Playback.Normal", "Playback.Manual", "Playback.Alarm",
                                     "Playback.Motion"};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// The reminder of the by-time download question, for the whole run.
bool g_remindTimeLoad = true;

}  // namespace

CDevRecordSearchWidget::CDevRecordSearchWidget(QWidget* parent, CPlaybackStore& store, QueryPoster poster)
    : QWidget(parent), m_store(store), m_poster(std::move(poster))
{
    // The form comes first because the search tree works on the QTreeWidget that BuildForm
    // creates. The signals are therefore already connected while Populate adds items, which is why
    // AddCheckMark has to guard its changes.
    BuildForm();
    m_tree = std::make_unique<CSearchTree>(
        *m_form.tree, *CDataCenter::GetInstance(), [this](QTreeWidgetItem* item) { AddCheckMark(item); },
        [this](QTreeWidgetItem* item) { DropChannel(item); });
    m_tree->Populate();
}

// Defined here, where CSearchTree is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
CDevRecordSearchWidget::~CDevRecordSearchWidget() = default;

void CDevRecordSearchWidget::BuildForm()
{
    resize(244, 616);
    m_form = BuildSearchForm(this, true);
    // Filled before currentIndexChanged is connected: the first addItem moves the index from -1 to
    // 0, which would otherwise run slot_OnChangeType during set-up.
    for (int i = 0; i < 5; ++i)
        m_form.type->addItem(Tr(kTypeKeys[i]), i);

    connect(m_form.search, &QToolButton::clicked, this, &CDevRecordSearchWidget::slot_btnSearch);
    connect(m_form.timeLoad, &QToolButton::clicked, this, &CDevRecordSearchWidget::slot_btnTimeLoad);
    connect(m_form.showResult, &QToolButton::clicked, this, &CDevRecordSearchWidget::sig_showSearchResult);
    connect(m_form.type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CDevRecordSearchWidget::slot_OnChangeType);
    connect(m_form.kinds, &QButtonGroup::idClicked, this, &CDevRecordSearchWidget::slot_btnRecordOrPic);
    connect(m_form.multi, &QCheckBox::toggled, this, &CDevRecordSearchWidget::slot_MultiChecked);
    connect(m_form.tree, &QTreeWidget::itemClicked, this, &CDevRecordSearchWidget::slot_OnClickTree);
    connect(m_form.tree, &QTreeWidget::itemChanged, this, &CDevRecordSearchWidget::slot_OnMarkChanged);
    // A press on a check mark is the mark's alone (the tree reports no press); any other press,
    // or the second press of a double click, starts a click of its own.
    const auto pressed = [this] { m_markedByClick = nullptr; };
    connect(m_form.tree, &QTreeWidget::itemPressed, this, pressed);
    connect(m_form.tree, &QTreeWidget::itemDoubleClicked, this, pressed);
    connect(this, &CDevRecordSearchWidget::sig_EnableSearch, m_form.search, &CPictureButton::setEnabled);
    m_form.multi->hide();
    m_form.timeLoad->hide();
}

// A tree item shows a check box only once it has a check state, so Unchecked is set explicitly.
// Flags and state can both raise itemChanged; m_settingMark stops slot_OnMarkChanged from taking
// that for a click.
void CDevRecordSearchWidget::AddCheckMark(QTreeWidgetItem* channelItem)
{
    m_settingMark = true;
    channelItem->setFlags(channelItem->flags() | Qt::ItemIsUserCheckable);
    channelItem->setCheckState(kMarkColumn, Qt::Unchecked);
    m_settingMark = false;
}

// An item that never got a check state yields an invalid variant, which converts to 0 and so
// counts as unticked.
bool CDevRecordSearchWidget::IsTicked(const QTreeWidgetItem* channelItem)
{
    return channelItem != nullptr && channelItem->data(kMarkColumn, Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Changes the mark alone. Callers have already taken the channel out of m_selection, and the flag
// keeps slot_OnMarkChanged from storing the item in m_markedByClick, which would swallow the next
// real click on it.
void CDevRecordSearchWidget::SetTick(QTreeWidgetItem* channelItem, bool ticked)
{
    m_settingMark = true;
    channelItem->setCheckState(kMarkColumn, ticked ? Qt::Checked : Qt::Unchecked);
    m_settingMark = false;
}

// Clears both places that keep the raw item pointer. A stale entry in m_selection would later be
// dereferenced by SetTick or setCurrentItem, and a stale m_markedByClick could match a new item
// created at the same address.
void CDevRecordSearchWidget::DropChannel(QTreeWidgetItem* item)
{
    m_selection.Remove(item);
    if (m_markedByClick == item)
        m_markedByClick = nullptr;
}

void CDevRecordSearchWidget::InsertDevice(long devId)
{
    m_tree->InsertDevice(static_cast<int>(devId));
}

void CDevRecordSearchWidget::RemoveDevice(long devId, long groupId)
{
    m_tree->RemoveDevice(static_cast<int>(devId), static_cast<int>(groupId));
}

void CDevRecordSearchWidget::RenameGroup(long groupId)
{
    m_tree->RenameGroup(static_cast<int>(groupId));
}

// m_recordType holds the code for the current mode, not the combo index, so it has to be worked
// out again whenever the type or the mode changes.
void CDevRecordSearchWidget::slot_OnChangeType(int index)
{
    m_recordType = DeviceTypeCode(index, m_pictureMode != 0);
}

void CDevRecordSearchWidget::slot_btnRecordOrPic(int type)
{
    m_pictureMode = type;
    // Converts the code already held instead of rereading the combo box, so the combo box needs no
    // change of index when the mode switches.
    m_recordType = SwitchPictureMode(m_recordType, type != 0);
}

// Switching on only passes the signal along. Switching off also empties the selection and then
// unticks the items it held, so that marks and selection stay in step.
void CDevRecordSearchWidget::slot_MultiChecked(bool single)
{
    emit sig_MultiChecked(single);
    if (single)
        return;
    for (const SELECTED_CHANNEL& channel : m_selection.TakeAll())
        SetTick(static_cast<QTreeWidgetItem*>(channel.item), false);
}

void CDevRecordSearchWidget::slot_OnClickTree(QTreeWidgetItem* item, int)
{
    if (item == nullptr || item->type() == 0)
        return;
    // When a click changes a mark, itemChanged arrives before itemClicked. The first click on a
    // check box therefore ends here and only ticks; a later click on the same row finds the
    // pointer cleared and goes on to show the results.
    if (item == m_markedByClick) {
        m_markedByClick = nullptr;
        return;
    }
    // A selected channel that is still ticked shows its results; one found unticked leaves the
    // selection. Together with the add below, this brings the list back in line with the mark.
    if (m_selection.Contains(item)) {
        if (IsTicked(item))
            slot_chanelListChange(item);
        else
            m_selection.Remove(item);
        return;
    }
    if (IsTicked(item))
        AddToSelection(item);
}

// itemChanged reports any change to an item, so other columns, items of type 0 and the panel's own
// changes are filtered out first.
void CDevRecordSearchWidget::slot_OnMarkChanged(QTreeWidgetItem* item, int column)
{
    if (column != kMarkColumn || item == nullptr || item->type() == 0 || m_settingMark)
        return;
    m_markedByClick = item;
    // Acts only where mark and selection disagree, so a change that leaves the tick as it was
    // cannot enter a channel twice.
    const bool ticked = IsTicked(item);
    if (ticked == m_selection.Contains(item))
        return;
    if (ticked)
        AddToSelection(item);
    else
        m_selection.Remove(item);
}

void CDevRecordSearchWidget::AddToSelection(QTreeWidgetItem* item)
{
    // With nine channels selected, a tenth makes Add push out the oldest and hand it back in
    // dropped; its mark is then cleared, so no ticked row is missing from the selection.
    SELECTED_CHANNEL dropped;
    if (m_selection.Add({CSearchTree::DeviceOf(item), CSearchTree::Id(item), item}, &dropped))
        SetTick(static_cast<QTreeWidgetItem*>(dropped.item), false);
}

void CDevRecordSearchWidget::Prompt(const char* key)
{
    TipsDlg prompt(this);
    prompt.ShowTips(Tr(key), Tr("Prompt"), true, 0);
}

// Both times belong to the one calendar day, so a range cannot cross midnight: 22:00 to 02:00
// fails, and so does 10:00 to 10:00. The members are overwritten even on failure, so callers must
// check the result.
bool CDevRecordSearchWidget::ReadRange()
{
    const QDate day = m_form.calendar->selectedDate();
    m_begin = QDateTime(day, m_form.begin->time());
    m_end = QDateTime(day, m_form.end->time());
    return m_begin < m_end;
}

// Result lists are found by query id, so this has to run before a new search rebuilds m_chain or
// gives m_single a new id.
void CDevRecordSearchWidget::ReleaseLastResults()
{
    if (m_chain.empty()) {
        m_store.RemoveRecordList(QueryId(m_single));
        return;
    }
    for (const KD_Record_Query_Info& query : m_chain)
        m_store.RemoveRecordList(QueryId(query));
}

bool CDevRecordSearchWidget::BuildChainQueries()
{
    if (m_selection.Empty()) {
        Prompt("Tip.Please select channel to search!");
        return false;
    }
    m_noTimeBar = false;
    m_chain.clear();
    const int type = m_pictureMode != 0 ? kChainPictureType : m_recordType;
    // Channels whose device no longer exists are skipped, so the chain can be shorter than the
    // selection, or empty, and an index into one is not an index into the other.
    for (const SELECTED_CHANNEL& channel : m_selection.Items()) {
        CDeviceRef device(*CDataCenter::GetInstance(), channel.devId);
        if (!device)
            continue;
        // One such channel is enough to switch off the time bar for the whole search.
        if (device->bIp == core::kAddressCloud && device->CfgLoginFlag == 0)
            m_noTimeBar = true;
        QUERY_SOURCE source;
        source.picture = m_pictureMode != 0;
        source.deviceFlag = device->CfgLoginFlag;
        source.devId = channel.devId;
        source.channel = channel.channel;
        source.begin = m_begin;
        source.end = m_end;
        source.type = type;
        m_chain.push_back(MakeQuery(source));
    }
    return true;
}

bool CDevRecordSearchWidget::BuildSingleQuery()
{
    // Cleared even if the selection turns out empty, because ReleaseLastResults, GetQueryId and
    // slot_ShowLastQueryResult read an empty chain as a single search.
    m_chain.clear();
    if (m_selection.Empty()) {
        Prompt("Tip.Please select one channel to search!");
        return false;
    }
    const SELECTED_CHANNEL& first = m_selection.Items().front();
    QUERY_SOURCE source;
    source.picture = m_pictureMode != 0;
    source.devId = first.devId;
    source.channel = first.channel;
    source.begin = m_begin;
    source.end = m_end;
    source.type = m_recordType;
    m_single = MakeQuery(source);
    // Reset before the lookup, so a device that cannot be found leaves the time bar on.
    m_noTimeBar = false;
    CDeviceRef device(*CDataCenter::GetInstance(), first.devId);
    if (device && device->bIp == core::kAddressCloud)
        m_noTimeBar = device->CfgLoginFlag == 0;
    return true;
}

void CDevRecordSearchWidget::slot_btnSearch()
{
    // Comes first, while the old ids are still in place. Even a search that then stops at a prompt
    // has released the earlier results.
    ReleaseLastResults();
    // Three ticked channels make a chain; one makes a single query. None also takes the single
    // path, where BuildSingleQuery shows the prompt.
    m_chainSearch = m_selection.Items().size() > 1;
    if (!ReadRange()) {
        Prompt("Tip.The set time is error!");
        return;
    }
    if (!(m_chainSearch ? BuildChainQueries() : BuildSingleQuery()))
        return;
    if (m_chainSearch && m_chain.empty()) {
        // Every ticked channel's device has gone.
        return;
    }
    StartQuery(0);
    // Both builders refuse an empty selection, so front() has an entry to return.
    const SELECTED_CHANNEL& first = m_selection.Items().front();
    m_form.tree->setCurrentItem(static_cast<QTreeWidgetItem*>(first.item));
    emit sig_Searched(first.devId, first.channel, RangeText(m_begin, m_end), 0);
    emit sig_changePlaybakViewType(m_noTimeBar ? 0 : 1);
}

// Each query gets a fresh id, written into the kept record before it is stored, so that the
// results can later be found and released through m_chain or m_single. The search button stays
// disabled until StartNextQuery finds nothing left or EnableSearch turns it on.
void CDevRecordSearchWidget::StartQuery(int index)
{
    const int id = CAppContext::GetInstance()->NewRequestSeq();
    if (m_chainSearch) {
        if (index >= static_cast<int>(m_chain.size())) {
            emit sig_EnableSearch(true);
            return;
        }
        m_chainIndex = index;
        KD_Record_Query_Info& query = m_chain[static_cast<size_t>(index)];
        SetQueryId(&query, id);
        m_store.SetRecordQuery(id, &query);
    } else {
        SetQueryId(&m_single, id);
        m_store.SetRecordQuery(id, &m_single);
    }
    // Set before posting, so CurrentQueryId is already right if a reply comes while the poster is
    // still running.
    m_currentQueryId = id;
    emit sig_EnableSearch(false);
    if (m_poster)
        m_poster(id, 0);
}

void CDevRecordSearchWidget::StartNextQuery()
{
    // In a chain of three, the replies to indexes 0 and 1 start the next query; after index 2, 2 +
    // 1 reaches the size and the button is enabled again. A single search ends at its first reply.
    if (!m_chainSearch || m_chainIndex + 1 >= static_cast<int>(m_chain.size())) {
        emit sig_EnableSearch(true);
        return;
    }
    StartQuery(m_chainIndex + 1);
}

// With a chain of two, index 1 gives the second id and index 5 gives 0. With no chain, any index
// gives the single query's id, unless strict is set, which gives 0.
int CDevRecordSearchWidget::GetQueryId(int index, bool strict) const
{
    const bool inRange = index >= 0 && index < static_cast<int>(m_chain.size());
    if (inRange)
        return QueryId(m_chain[static_cast<size_t>(index)]);
    if (strict || !m_chain.empty())
        return 0;
    return QueryId(m_single);
}

void CDevRecordSearchWidget::EnableSearch(bool on)
{
    emit sig_EnableSearch(on);
}

void CDevRecordSearchWidget::slot_chanelListChange(QTreeWidgetItem* item)
{
    if (CSearchTree::Kind(item) != kNodeChannel)
        return;
    const int devId = CSearchTree::DeviceOf(item);
    const int channel = CSearchTree::Id(item);
    if (!CDeviceRef(*CDataCenter::GetInstance(), devId))
        return;
    // Looks only through the chain, so after a single search nothing is emitted. An id below 1
    // means there is no result list to show, and the display is cleared instead.
    for (const KD_Record_Query_Info& query : m_chain) {
        if (query.DeviceId != devId || query.Channel != channel)
            continue;
        if (QueryId(query) < 1)
            emit sig_ClearResult();
        else
            emit sig_chanelListChange(devId, channel, m_begin, m_end, QueryId(query));
    }
}

void CDevRecordSearchWidget::slot_ShowLastQueryResult()
{
    QTreeWidgetItem* item = m_form.tree->currentItem();
    if (CSearchTree::Kind(item) != kNodeChannel || !CDeviceRef(*CDataCenter::GetInstance(), CSearchTree::DeviceOf(item)))
        return;
    if (!m_chain.empty()) {
        slot_chanelListChange(item);
        return;
    }
    emit sig_chanelListChange(CSearchTree::DeviceOf(item), m_single.Channel, m_begin, m_end, QueryId(m_single));
}

// The caller's array needs room for kCellCount entries; the return value says how many were
// filled. The range runs from midnight to the end time, whatever the begin time says: with an end
// of 18:00, a moment of 14:30 is accepted and 18:00 itself is refused.
int CDevRecordSearchWidget::BuildPlayByTimeList(PLAYBACK_PARAM* params, int hour, int minute, int second, bool* several)
{
    *several = false;
    const QDate day = m_form.calendar->selectedDate();
    const QDateTime moment(day, QTime(hour, minute, second));
    const QDateTime dayStart(day, QTime(0, 0));
    const QDateTime rangeEnd(day, m_form.end->time());
    if (moment >= rangeEnd) {
        Prompt("Tip.The set time is error!");
        return 0;
    }
    if (m_selection.Empty()) {
        Prompt("Tip.Please select channel to play!");
        return 0;
    }
    int count = 0;
    for (const SELECTED_CHANNEL& channel : m_selection.Items()) {
        if (count >= kCellCount)
            break;
        // Only channels with a stored record list are taken, so ticked channels that were not
        // searched drop out; if none remains, the last prompt asks for a search.
        if (!CDeviceRef(*CDataCenter::GetInstance(), channel.devId) || !m_store.HasRecordOf(channel.devId, channel.channel))
            continue;
        PLAYBACK_PARAM& param = params[count++];
        param.nReserved0 = 0;
        param.nRangeStart = static_cast<int>(dayStart.toSecsSinceEpoch());
        param.nPlayStart = static_cast<int>(moment.toSecsSinceEpoch());
        param.nRangeEnd = static_cast<int>(rangeEnd.toSecsSinceEpoch());
        param.nDeviceId = channel.devId;
        param.nChannel = channel.channel;
    }
    *several = count > 1;
    if (count == 0)
        Prompt("Tip.Please make sure you have searched the record!");
    return count;
}

void CDevRecordSearchWidget::slot_btnTimeLoad()
{
    // Read before the reminder opens, but its error is shown only afterwards. The answer to the
    // reminder decides just whether it appears again; the download goes on either way.
    const bool rangeOk = ReadRange();
    if (g_remindTimeLoad) {
        TipsDlg prompt(this);
        if (prompt.ShowTips(Tr("Tip.The Function can only be effective on RQ Device,Next time you need to remind or not?"),
                            Tr("Prompt"), false, 0) == 0)
            g_remindTimeLoad = false;
    }
    if (!rangeOk) {
        Prompt("Tip.The set time is error!");
        return;
    }
    if (m_selection.Empty()) {
        Prompt("Tip.Please select channel to search!");
        return;
    }
    for (const SELECTED_CHANNEL& channel : m_selection.Items()) {
        CDeviceRef device(*CDataCenter::GetInstance(), channel.devId);
        // Channels on devices with another protocol are passed over without a message.
        if (!device || device->DevFac != kTimeDownloadProtocol)
            continue;
        auto task = std::make_unique<DOWNLOAD_TASK>();
        task->bByFile = false;
        task->nDeviceId = channel.devId;
        task->nChannel = channel.channel;
        task->tBegin = static_cast<int>(m_begin.toSecsSinceEpoch());
        task->tEnd = static_cast<int>(m_end.toSecsSinceEpoch());
        task->nMode = media::kModeDownloadTime;
        // The sink takes ownership of the task; with no sink set, the task is destroyed at the end
        // of this pass.
        if (m_taskSink)
            m_taskSink(std::move(task));
    }
}
