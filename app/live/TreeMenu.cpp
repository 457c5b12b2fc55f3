/*
 * Chooses the context menu of a device tree node. The node type picks the branch, a device node
 * then splits by login state, and an online device goes on to OnlineDeviceEntries, which appends
 * entries in menu order as their conditions hold. An empty list means that the node has no menu
 * entries, as for a channel or device node whose device does not exist.
 */
#include "app/live/TreeMenu.h"

#include "app/core/CoreConstants.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/LiveConstants.h"

#include <cstring>

namespace live {
namespace {

constexpr TREE_MENU_ENTRY kEntryMain{"Dev.Main Stream", kMenuMainStream};
constexpr TREE_MENU_ENTRY kEntrySub{"Dev.Extern Stream", kMenuSubStream};
constexpr TREE_MENU_ENTRY kEntrySyncTime{"Dev.Sync time", kMenuSyncTime};

std::vector<TREE_MENU_ENTRY> OnlineDeviceEntries(const TREE_MENU_NODE& node)
{
    std::vector<TREE_MENU_ENTRY> entries;
    // ONVIF devices leave here: a camera gets time sync alone and other types get nothing, so the
    // talk and stream rules below never see them.
    if (node.protocol == protocol::kOnvif)
        return IsCameraType(node.deviceType) ? std::vector<TREE_MENU_ENTRY>{kEntrySyncTime} : entries;
    const bool cloud = node.addressKind == core::kAddressCloud;
    // The second login flag matters only for a device reached through the cloud, where it must be
    // 1.
    if (node.protocol == 0 && node.deviceType != 3 && (!cloud || node.secondLoginFlag == 1)) {
        entries.push_back({"Dev.RemoteConfig", kMenuRemoteConfig});
        entries.push_back(kEntrySyncTime);
    }
    if (node.protocol == protocol::kKlw)
        entries.push_back(kEntrySyncTime);
    if (node.talkChannels > 0)
        entries.push_back({node.talking ? "Dev.StopTalk" : "Dev.StartTalk", kMenuTalk});
    if (node.protocol != 6 && node.protocol != 7 && !IsCameraType(node.deviceType) && !cloud)
        entries.push_back({"Dev.Refresh ChanName", kMenuRefreshNames});
    // A camera has one channel, so it stops here with the two single streams and skips the
    // open-all and close-all entries.
    if (IsCameraType(node.deviceType)) {
        if (node.protocol != protocol::kJov) {
            entries.push_back(kEntryMain);
            entries.push_back(kEntrySub);
        }
        return entries;
    }
    // Through the cloud, the sub stream is the only one offered for opening all channels at once.
    if (node.protocol != protocol::kJov) {
        if (!cloud)
            entries.push_back({"Dev.Open All MainStream", kMenuOpenAllMain});
        entries.push_back({"Dev.Open All SubStream", kMenuOpenAllSub});
    }
    entries.push_back({"Dev.Close All Channel", kMenuCloseAll});
    return entries;
}

}  // namespace

bool IsCameraType(int deviceType)
{
    return deviceType == kCameraTypeA || deviceType == kCameraTypeB;
}

bool TREE_MENU_ENTRY::operator==(const TREE_MENU_ENTRY& other) const
{
    // Compares the text of the keys, not their addresses. Neither key may be null.
    return code == other.code && std::strcmp(key, other.key) == 0;
}

std::vector<TREE_MENU_ENTRY> TreeMenuEntries(const TREE_MENU_NODE& node)
{
    switch (node.nodeType) {
    case kNodeVideoGroup:
        return {{"Dev.Open All MainStream", kMenuGroupOpenMain},
                {"Dev.Open All SubStream", kMenuGroupOpenSub},
                {"Dis.DealGroup", kMenuDeleteVideoGroup}};
    case kNodeChannel:
        return node.deviceExists ? std::vector<TREE_MENU_ENTRY>{kEntryMain, kEntrySub} : std::vector<TREE_MENU_ENTRY>{};
    case kNodeVideoChannel:
        if (!node.deviceExists)
            return {};
        return {kEntryMain, kEntrySub, {"Dev.Delete", kMenuDeleteVideoChannel}};
    case kNodeDevice:
        if (!node.deviceExists)
            return {};
        // In login state 0 a camera still offers its two streams, except under kJov; other device
        // types get no entries.
        if (node.state == 0)
            return IsCameraType(node.deviceType) && node.protocol != protocol::kJov
                       ? std::vector<TREE_MENU_ENTRY>{kEntryMain, kEntrySub}
                       : std::vector<TREE_MENU_ENTRY>{};
        if (node.state == core::kDeviceOnline)
            return OnlineDeviceEntries(node);
        return {};
    default:
        return {};
    }
}

}  // namespace live
