/*
 * Passes results from the configuration handle on to the tree, its name editor and the operator.
 * The names themselves are read from the data center when the refresh signal arrives.
 */
#include "app/live/DeviceLink.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/DataCenter.h"
#include "app/devices/ChannelNameWidget.h"
#include "app/devices/PageKit.h"
#include "app/live/DeviceTreeWidget.h"

#include <cstring>

using namespace devices;

CDeviceLink::CDeviceLink(CConfigureHandle& handle, CDeviceTreeWidget* tree, QObject* parent)
    : QObject(parent), m_center(*CDataCenter::GetInstance()), m_tree(tree)
{
    // The handle emits on the dispatch thread: these arrive queued.
    connect(&handle, &CConfigureHandle::sig_RefreshChannelName, this, &CDeviceLink::slot_RefreshChannelName);
    connect(&handle, &CConfigureHandle::sig_GetChannelNameResult, this, &CDeviceLink::slot_GetChannelNameRes);
    connect(&handle, &CConfigureHandle::sig_SetChannelResult, this, &CDeviceLink::slot_SetChannelResult);
}

CChannelNameWidget* CDeviceLink::NameEditor() const
{
    // Null when the tree has been destroyed, which the QPointer notices, or when the tree has no
    // editor yet.
    return m_tree != nullptr ? m_tree->ChannelNameDialog() : nullptr;
}

void CDeviceLink::slot_RefreshChannelName(long devId)
{
    KD_CHANNELNAME_CFG names;
    std::memset(&names, 0, sizeof names);
    // A failed lookup still reaches the editor, as result -1 with the zeroed names.
    const bool known = m_center.GetChannelNames(static_cast<int>(devId), &names) == 0;
    if (CChannelNameWidget* editor = NameEditor())
        editor->onGetChannelName(devId, names, known ? 0 : -1);
    if (m_tree != nullptr)
        m_tree->RefreshChannelNames(static_cast<int>(devId));
}

void CDeviceLink::slot_GetChannelNameRes(long devId, int result)
{
    // This result carries no names, so the editor gets a zeroed struct along with the code.
    KD_CHANNELNAME_CFG empty;
    std::memset(&empty, 0, sizeof empty);
    if (CChannelNameWidget* editor = NameEditor())
        editor->onGetChannelName(devId, empty, result);
    if (result != 0)
        ShowTip("Config.tip.Get param error!", "System.Prompt", true);
}

void CDeviceLink::slot_SetChannelResult(long, int result)
{
    // Success shows nothing here.
    if (result != 0)
        ShowTip("Config.tip.Set param error!", "System.Prompt", true);
}
