/*
 * Keeps the list entries in step with two stores: the working copy this list owns and the data
 * center's live store, which is touched here only under the alarm link lock. Each entry with a
 * source carries that source's raw address under kSourceRole, so the address must be cleared
 * before the source is deleted. A refresh fills the copy and the entries from the live store, a
 * new source goes into both stores at once, and a removal edits the copy and then commits it
 * whole.
 */
#include "app/alarm/AlarmSourceList.h"

#include "app/alarm/AddAlarmSourceDlg.h"
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/LinkageRules.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/store/AlarmLinkManager.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/lists/MyListItem.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

bool RunAddDialog(QWidget* parent, int& devId, int& channel, int& channelType)
{
    CAddAlarmSourceDlg dialog(parent);
    // The outputs are written only after an accepted dialog; a cancel leaves the caller's values
    // as they were.
    if (dialog.exec() != 1)
        return false;
    devId = dialog.m_lDevID;
    channel = dialog.m_nChannel;
    channelType = dialog.m_nChannelType;
    return true;
}

}  // namespace

CAlarmSourceList::CAlarmSourceList(QWidget* parent)
    : CAlarmSourceList(parent, *CAppContext::GetInstance(), *CDataCenter::GetInstance())
{
}

// An empty picker is replaced by the modal dialog, so m_picker can be called without a check.
CAlarmSourceList::CAlarmSourceList(QWidget* parent, CAppContext& context, CDataCenter& center, SourcePicker picker)
    : CListManageBase(parent), m_pLinkManager(new CAlarmLinkManager), m_context(context), m_center(center),
      m_picker(picker ? std::move(picker) : SourcePicker(RunAddDialog))
{
    connect(this, qOverload<CMyListItem*>(&CMyCtrlList::currentItemChanged), this,
            &CAlarmSourceList::slot_currentitemChanged);
}

CAlarmSourceList::~CAlarmSourceList()
{
    delete m_pLinkManager;
}

CAlarmLinkSource* CAlarmSourceList::SourceOf(const CMyListItem* item)
{
    if (item == nullptr)
        return nullptr;
    // A role that was never set or has been cleared reads as address 0 and so gives null as well.
    return reinterpret_cast<CAlarmLinkSource*>(item->data(linkage::kSourceRole).value<quintptr>());
}

QString CAlarmSourceList::EntryText(int devId, int channel, int channelType) const
{
    const CDeviceRef device(m_center, devId);
    const char* word = channelType == kLinkVideoChannel ? "Alarm.Channel" : "Alarm.Alarm Channel";
    return linkage::SourceEntryText(device.DisplayName(), Tr(word), channel);
}

void CAlarmSourceList::Commit()
{
    m_center.LockAlarmLink();
    m_center.GetAlarmLinkManager()->CopyFrom(m_pLinkManager);
    m_center.UnlockAlarmLink();
    // The data center takes the lock itself to write the file.
    m_center.SaveAlarmLink();
}

void CAlarmSourceList::slot_refreshAllAlarmList()
{
    // The entries go first because they hold addresses of sources in the working copy, which is
    // about to be refilled.
    clear();
    m_center.LockAlarmLink();
    m_pLinkManager->CopyFrom(m_center.GetAlarmLinkManager());
    m_center.UnlockAlarmLink();
    std::vector<const CAlarmLinkSource*> gone;
    for (CAlarmLinkSource* source = m_pLinkManager->FirstSource(); source != nullptr;
         source = m_pLinkManager->NextSource()) {
        const CDeviceRef device(m_center, source->GetDevID());
        if (!device) {
            // A source whose device is unknown gets no entry and leaves the working copy only; the
            // live store keeps it until the next Commit.
            gone.push_back(source);
            continue;
        }
        CMyListItem* entry =
            createItem(EntryText(source->GetDevID(), source->GetChannel(), source->GetChannelType()));
        entry->setData(linkage::kSourceRole, QVariant::fromValue(reinterpret_cast<quintptr>(source)));
    }
    // Removed after the walk, so the store's cursor is not pulled from under it.
    for (const CAlarmLinkSource* source : gone)
        m_pLinkManager->RemoveSource(source->GetDevID(), source->GetChannel(), source->GetChannelType());
}

void CAlarmSourceList::newItem()
{
    int devId = 0;
    int channel = 0;
    int channelType = 0;
    if (!m_picker(this, devId, channel, channelType))
        return;
    const CDeviceRef device(m_center, devId);
    if (!device)
        return;
    // The new entry has no source yet, so slot_currentitemChanged stays silent if the base call
    // changes the current item. The signal at the end announces the entry with 0 instead of the 1
    // used for a selection.
    CListManageBase::newItem();
    CMyListItem* entry = currentItem();
    if (entry == nullptr)
        return;
    auto* source = new CAlarmLinkSource(devId, static_cast<int16_t>(channel), static_cast<int16_t>(channelType));
    // Must come before slot_setAlarmSource, which reaches the source through the current entry.
    entry->setData(linkage::kSourceRole, QVariant::fromValue(reinterpret_cast<quintptr>(source)));
    slot_setAlarmSource(EntryText(devId, channel, channelType));
    emit sig_ShowCurrentAlarmLinkInfo(0, entry);
}

void CAlarmSourceList::slot_setAlarmSource(const QString& szSourceName)
{
    CMyListItem* entry = currentItem();
    if (entry == nullptr)
        return;
    entry->setDisplayText(szSourceName);
    CAlarmLinkSource* source = SourceOf(entry);
    if (source == nullptr)
        return;
    m_pLinkManager->InsertSource(source);
    // The live store gets its own clone, as the working copy holds the entry's object and may
    // delete it on removal. The file is not written here; that waits for a Commit.
    CAlarmLinkSource* copy = source->Clone();
    m_center.LockAlarmLink();
    m_center.GetAlarmLinkManager()->InsertSource(copy);
    m_center.UnlockAlarmLink();
}

void CAlarmSourceList::slot_currentitemChanged(CMyListItem* pItem)
{
    if (SourceOf(pItem) != nullptr)
        emit sig_ShowCurrentAlarmLinkInfo(1, pItem);
}

void CAlarmSourceList::removeAt(int row)
{
    // Runs while the row still exists, because the entry is the way to its source.
    slot_removeItem(item(row));
    CMyCtrlList::removeAt(row);
    if (count() == 0)
        emit sig_ShowAlarmPage(false);
}

void CAlarmSourceList::slot_removeItem(CMyListItem* entry)
{
    if (entry == nullptr)
        return;
    if (CAlarmLinkSource* source = SourceOf(entry)) {
        // The entry must not name the source once the store has deleted it.
        entry->setData(linkage::kSourceRole, QVariant());
        // On 0 the store has deleted the source itself; on any other result it did not, and the
        // object is deleted here.
        if (m_pLinkManager->RemoveSource(source->GetDevID(), source->GetChannel(), source->GetChannelType()) != 0)
            delete source;
        Commit();
    }
    // Reached for an entry without a source too. The restart request goes out only if the user
    // agrees, which the dialog reports as 1.
    if (m_context.m_runState.nBackupState != 0) {
        TipsDlg ask(this);
        if (ask.ShowTips(Tr("Tip.The alarmlink record configure is changed,to restart the backup progress to use the new configure?"),
                         Tr("System.Prompt"), false, 0) == 1)
            emit sig_sendBackProgressInfo(linkage::kBackupRestart);
    }
}

void CAlarmSourceList::slot_saveAlarmSource()
{
    Commit();
}
