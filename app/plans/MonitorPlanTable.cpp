/*
 * Fills a table with the channels of one tour window, either from a task or from tree nodes
 * dropped on it. Both ways go through AddChannelRow, which skips a channel whose device cannot be
 * looked up. A drop or a removal emits sig_itemChanged so that the editor can write the rows back,
 * while the loading code here does not. Each show emits sig_show, on which the editor loads the
 * rows again from its task.
 */
#include "app/plans/MonitorPlanTable.h"

#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/PlanConstants.h"
#include "app/plans/PlanPrompt.h"
#include "app/plans/PlanRules.h"
#include "app/store/MonitorTask.h"
#include "app/store/MonitorWindow.h"
#include "app/widgets/lists/MyTableItem.h"
#include "app/widgets/models/DropData.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

namespace {

CMonitorPlanTable::DropSource& SourceSeam()
{
    // One function shared by all tables of the process, empty until SetDropSource names one.
    static CMonitorPlanTable::DropSource seam;
    return seam;
}

}  // namespace

void CMonitorPlanTable::SetDropSource(DropSource source)
{
    SourceSeam() = std::move(source);
}

CMonitorPlanTable::CMonitorPlanTable(QWidget* parent) : CMyCtrlTable(parent)
{
    setAcceptDrops(true);
}

void CMonitorPlanTable::LoadTask(XMLTask* task)
{
    clear();
    if (task == nullptr || m_windowNumber <= 0)
        return;
    // Window numbers start at 1 and GetWindow is asked from 0, so table 3 reads window 2. A number
    // of 0 means none was set and leaves the table empty.
    if (XMLWindow* window = task->GetWindow(m_windowNumber - 1))
        LoadWindow(window);
}

void CMonitorPlanTable::LoadWindow(XMLWindow* window)
{
    if (window == nullptr)
        return;
    for (XMLChannel* channel = window->FirstChannel(); channel != nullptr; channel = window->NextChannel())
        AddChannelRow(channel->id, channel->no, channel->timeSpan, channel->subStream);
}

bool CMonitorPlanTable::AddChannelRow(int deviceId, int channelNo, int timeSpan, int subStream)
{
    plans::DeviceView device;
    if (!plans::LookUpDevice(deviceId, &device))
        return false;
    const plans::PlanRow texts = plans::MakePlanRow(device, channelNo, timeSpan, subStream);
    auto* row = new CMyTableItem(rowParent());
    addItem(row);
    row->setTexts(texts.texts);
    row->setValues(texts.values);
    return true;
}

CMonitorPlanWidget* CMonitorPlanTable::Editor() const
{
    // The editor moves the table between its cards and its centre area, so it is searched for up
    // the parent chain, not taken from the direct parent.
    for (QObject* up = parent(); up != nullptr; up = up->parent()) {
        if (auto* editor = qobject_cast<CMonitorPlanWidget*>(up))
            return editor;
    }
    return nullptr;
}

void CMonitorPlanTable::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted even while editing is locked: Qt delivers no drop after a refused drag, and the
    // prompt in dropEvent would not appear.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CMonitorPlanTable::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CMonitorPlanTable::dropEvent(QDropEvent* event)
{
    if (event->mimeData() == nullptr) {
        event->ignore();
        return;
    }
    if (!m_editable) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        plans::ShowPrompt(this, plans::kStopTaskFirst, plans::kPromptTitle, true);
        return;
    }
    if (!event->mimeData()->hasFormat(mimeTypes().first()))
        return;
    CMonitorPlanWidget* editor = Editor();
    const int stay = editor != nullptr ? editor->GetStayTimeText().toInt() : plans::kMinStaySeconds;
    const int stream = editor != nullptr ? editor->GetStreamType() : plans::kMainStream;
    // Only node records of live tree items of this process are read; anything else adds nothing.
    const void* source = SourceSeam() ? SourceSeam()(event) : event->source();
    for (const TREE_NODE_INFO* node : dropdata::NodeRecords(event->mimeData(), source)) {
        if (node == nullptr)
            break;
        // Each added row is reported on its own: of three nodes with the second device unknown,
        // two rows and two signals result.
        if (AddChannelRow(node->id, node->channel, stay, stream))
            emit sig_itemChanged();
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CMonitorPlanTable::showEvent(QShowEvent* event)
{
    emit sig_show(this);
    CMyCtrlTable::showEvent(event);
}

bool CMonitorPlanTable::remove(int id, bool& ok)
{
    if (!m_editable) {
        plans::ShowPrompt(this, plans::kStopTaskFirst, plans::kPromptTitle, true);
        return true;
    }
    // The signal follows the removal because the editor rebuilds the window from the rows it then
    // finds.
    CMyCtrlTable::remove(id, ok);
    emit sig_itemChanged();
    return true;
}
