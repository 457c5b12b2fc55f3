/*
 * Keeps a list whose entries carry the address of a heap-allocated XMLTask working copy, separate
 * from the store's own task objects. Loading fills the list with copies of the stored tasks.
 * Saving copies them back by id, or adds a new store task while the id is still -1, and then
 * writes the file. Removing an entry takes the task out of the store and the file first, and only
 * then frees the copy and drops the entry.
 */
#include "app/plans/MonitorTaskList.h"

#include "app/core/DataCenter.h"
#include "app/plans/PlanConstants.h"
#include "app/plans/PlanPrompt.h"
#include "app/plans/PlanRules.h"
#include "app/store/MonitorScheme.h"
#include "app/widgets/lists/MyListItem.h"

#include <memory>

namespace {

// The role under which an entry carries the address of its working copy.
constexpr int kTaskRole = Qt::UserRole;

}  // namespace

CMonitorTaskList::CMonitorTaskList(QWidget* parent) : CListManageBase(parent)
{
    LoadTasks();
}

CMonitorTaskList::~CMonitorTaskList()
{
    for (int row = 0; row < count(); ++row)
        delete TaskOf(item(row));
}

XMLTask* CMonitorTaskList::TaskOf(const CMyListItem* entry)
{
    if (entry == nullptr)
        return nullptr;
    // An entry with nothing under the role gives an invalid QVariant, whose value is 0, so the
    // result is null.
    return reinterpret_cast<XMLTask*>(entry->data(kTaskRole).value<quintptr>());
}

void CMonitorTaskList::Attach(CMyListItem* entry, XMLTask* task)
{
    entry->setData(kTaskRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(task)));
}

void CMonitorTaskList::LoadTasks()
{
    XMLMonitorScheme* store = CDataCenter::GetInstance()->GetMonitorScheme();
    if (store == nullptr)
        return;
    for (XMLTask* stored = store->FirstTask(); stored != nullptr; stored = store->NextTask()) {
        auto* copy = new XMLTask(0, "", 0);
        copy->CopyFrom(stored);
        // The base version is named outright because the override would attach a fresh working
        // copy, which the Attach below would overwrite and leak.
        CMyListItem* entry = CListManageBase::createItem(QString::fromUtf8(stored->name));
        Attach(entry, copy);
    }
}

CMyListItem* CMonitorTaskList::createItem(const QString& text)
{
    CMyListItem* entry = CListManageBase::createItem(text);
    Attach(entry, plans::NewWorkingCopy());
    return entry;
}

void CMonitorTaskList::setCurrentItemText(QString text)
{
    if (CMyListItem* current = item(currentIndex()))
        current->setText(text);
}

void CMonitorTaskList::removeItem(CMyListItem* entry)
{
    if (XMLTask* copy = TaskOf(entry)) {
        XMLMonitorScheme* store = CDataCenter::GetInstance()->GetMonitorScheme();
        // An id of -1 means the task was never stored, so only its copy and entry have to go.
        if (store != nullptr && copy->GetID() != -1) {
            if (plans::IsTaskRunning(copy->name)) {
                plans::ShowPrompt(this, plans::kStopTaskFirst, plans::kPromptTitle, true);
                return;
            }
            // The file is written from a copy of the store: a failed write leaves store, entry and
            // file as they were.
            XMLTask* stored = store->FindTaskById(copy->GetID());
            std::unique_ptr<XMLTask> kept(stored != nullptr ? stored->Clone() : nullptr);
            store->RemoveTaskById(copy->GetID());
            if (store->SaveFile() != 0) {
                // A result of 0 means the store now holds the clone, so the unique_ptr must let
                // go; otherwise it frees the clone here.
                if (kept && store->RestoreTaskObject(kept.get()) == 0)
                    kept.release();
                plans::ShowPrompt(this, plans::kSaveFailed, plans::kPromptTitle, true);
                return;
            }
            plans::PostLog(plans::TaskLogText(plans::kDelTaskLog, QString::fromUtf8(copy->name)));
        }
        // Clearing the role first keeps TaskOf from handing out the deleted copy while the base
        // class removes the entry.
        Attach(entry, nullptr);
        delete copy;
    }
    CMyCtrlList::removeItem(entry);
}

void CMonitorTaskList::onSaveTasks()
{
    if (SaveTasks() != 0)
        plans::ShowPrompt(this, plans::kSaveFailed, plans::kPromptTitle, true);
}

int CMonitorTaskList::SaveTasks()
{
    XMLMonitorScheme* store = CDataCenter::GetInstance()->GetMonitorScheme();
    if (store == nullptr)
        return 0;
    for (int row = 0; row < count(); ++row) {
        XMLTask* copy = TaskOf(item(row));
        if (copy == nullptr)
            continue;
        if (copy->GetID() == -1) {
            // The store gets an object of its own, because the working copy stays with the list
            // and is deleted by it.
            auto* added = new XMLTask(0, "", 0);
            added->CopyFrom(copy);
            if (store->AddTaskObject(added) < 0) {
                delete added;
                continue;
            }
            // With this id the next save updates the stored task instead of adding it a second
            // time.
            copy->SetID(added->GetID());
        } else if (XMLTask* stored = store->FindTaskById(copy->GetID())) {
            stored->CopyFrom(copy);
        }
    }
    return store->SaveFile();
}
