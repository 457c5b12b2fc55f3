/*
 * Turns devices and channels into the texts of a plan row and back, and decides on task names,
 * running state and stay times. Devices come from the data center as pointers that have to be
 * given back, so each successful FindDevice here is paired with a Release. Channel numbers count
 * from 0 in a channel and from 1 in a row, so MakePlanRow and ChannelFromRow must change together,
 * as must the order of the five cells.
 */
#include "app/plans/PlanRules.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/OperationLog.h"
#include "app/plans/PlanConstants.h"
#include "app/store/MonitorTask.h"
#include "app/store/MonitorWindow.h"
#include "app/store/StoreConstants.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <cstring>

namespace plans {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QString::fromUtf8(key));
}

bool LookUpDevice(int deviceId, DeviceView* view)
{
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(deviceId);
    if (device == nullptr)
        return false;
    view->id = device->ID;
    // strnlen keeps the read inside the fixed array when the text fills it without a terminating
    // zero.
    const QString name = QString::fromUtf8(device->DevName, static_cast<int>(strnlen(device->DevName, sizeof device->DevName)));
    view->address = QString::fromUtf8(device->Adress, static_cast<int>(strnlen(device->Adress, sizeof device->Adress)));
    view->name = name.isEmpty() ? view->address : name;
    view->port = device->Port;
    view->protocol = device->DevFac;
    view->type = device->DevType;
    device->Release();
    return true;
}

QString ProtocolText(int protocolId)
{
    NET_SDK_INFO info;
    if (CDataCenter::GetInstance()->GetSdkInfo(protocolId, &info) != 0)
        return QString();
    return CInitLanguage::GetInstance()->Translate(QString::fromUtf8(info.Info, static_cast<int>(strnlen(info.Info, sizeof info.Info))));
}

PlanRow MakePlanRow(const DeviceView& device, int channelNo, int timeSpan, int subStream)
{
    PlanRow row;
    // Channel 0 of device 7 with span 10 on stream 2 gives the cells 7, device name, 1, 10, 2;
    // ChannelFromRow reads them by these positions.
    row.texts = {QString::number(device.id), device.name, QString::number(channelNo + 1), QString::number(timeSpan),
                 QString::number(subStream)};
    row.values = {ProtocolText(device.protocol), device.address, QString::number(device.port)};
    return row;
}

bool ChannelFromRow(const QStringList& texts, XMLChannel* channel)
{
    if (texts.size() < 5)
        return false;
    bool ok[4] = {};
    const int id = texts.at(0).toInt(&ok[0]);
    const int number = texts.at(2).toInt(&ok[1]);
    const int span = texts.at(3).toInt(&ok[2]);
    const int stream = texts.at(4).toInt(&ok[3]);
    // The output channel is written only after the numbers have parsed and the device was found,
    // so a false result leaves it untouched.
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return false;
    // Only the device's existence matters here; this runs for every row at every row edit.
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(id);
    if (device == nullptr)
        return false;
    device->Release();
    channel->id = id;
    channel->no = number - 1;
    channel->subStream = stream;
    channel->timeSpan = span;
    channel->presetPos = 0;
    return true;
}

int DropChannelsOfGoneDevices(XMLTask* task, int windows, int skip)
{
    if (task == nullptr)
        return 0;
    // Each device is looked up once: a task holds few devices in many channels.
    QHash<int32_t, bool> exists;
    const auto isGone = [&exists](int32_t id) {
        auto found = exists.find(id);
        if (found == exists.end()) {
            DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(id);
            if (device != nullptr)
                device->Release();
            found = exists.insert(id, device != nullptr);
        }
        return !found.value();
    };
    int dropped = 0;
    for (int k = 0; k < windows; ++k) {
        // Since k starts at 0, a skip of -1 leaves no window out.
        XMLWindow* window = k == skip ? nullptr : task->GetWindow(k);
        if (window == nullptr)
            continue;
        // The walk keeps its position inside the window, so channels are only noted here and
        // removed once it has ended.
        QList<QPair<int32_t, int32_t>> gone;
        for (XMLChannel* channel = window->FirstChannel(); channel != nullptr; channel = window->NextChannel()) {
            if (isGone(channel->id))
                gone.append({channel->id, channel->no});
        }
        for (const auto& [id, no] : std::as_const(gone))
            dropped += window->RemoveChannel(id, no) == store::kOk ? 1 : 0;
    }
    return dropped;
}

bool IsTaskRunning(const APP_RUN_STATE& state, const char* name)
{
    // An empty name in the state matches nothing, so a task without a name never counts as
    // running.
    if (state.nTourRunning != 1 || name == nullptr || state.strTaskName.isEmpty())
        return false;
    return state.strTaskName == QByteArray(name);
}

bool IsTaskRunning(const char* name)
{
    return IsTaskRunning(CAppContext::GetInstance()->m_runState, name);
}

bool IsTaskNameAcceptable(const QString& name)
{
    // Both limits are needed: 30 characters of three UTF-8 bytes each pass the character check but
    // take 90 bytes and are refused.
    return !name.isEmpty() && name.size() < kMaxNameChars && name.toUtf8().size() <= kMaxNameBytes;
}

QString TaskLogText(const char* key, const QString& name)
{
    return Tr(key) + QStringLiteral("[%1]").arg(name);
}

XMLTask* NewWorkingCopy()
{
    // The id -1 is what makes the task list's SaveTasks add this task instead of looking it up.
    XMLTask* task = new XMLTask(-1, "", 1);
    task->SetName(Tr(kNewTaskName).toUtf8().constData());
    task->InitWindows(1);
    return task;
}

int StayTimeSeconds(int hours, int minutes, int seconds)
{
    // 1 hour, 2 minutes and 5 seconds give 3600 + 120 + 5 = 3725.
    return hours * 3600 + minutes * 60 + seconds;
}

int MinimumSeconds(int hours, int minutes)
{
    // 0 hours and 0 minutes give 10; 0 hours and 1 minute give 0, as the 60 seconds already exceed
    // the minimum.
    return hours > 0 || minutes > 0 ? 0 : kMinStaySeconds;
}

void PostLog(const QString& text)
{
    core::PostOperationLog(text);
}

}  // namespace plans
