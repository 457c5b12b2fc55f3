#pragma once
// The entries of the live device tree's context menu: by node type and, for devices, by login
// state, protocol, device type, address kind and talk. A pure rule over a plain description of
// the node.
#include <vector>

namespace live {

struct TREE_MENU_NODE {
    int nodeType = 0;        // LiveConstants.h node types
    bool deviceExists = false;
    int state = 0;           // login state of the device
    int protocol = 0;        // DevFac
    int deviceType = 0;      // DevType; 2 and 3 are cameras
    int addressKind = 0;     // bIp
    int secondLoginFlag = 0; // the record's second login flag byte
    int talkChannels = 0;
    bool talking = false;    // this device is the talking one
};

struct TREE_MENU_ENTRY {
    const char* key;
    int code;
    bool operator==(const TREE_MENU_ENTRY& other) const;
};

// Device types that are one camera (an IPC): the device item stands for its only channel.
bool IsCameraType(int deviceType);

std::vector<TREE_MENU_ENTRY> TreeMenuEntries(const TREE_MENU_NODE& node);

}  // namespace live
