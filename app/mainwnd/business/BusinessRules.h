#pragma once
// Which set-up tools the business page offers a user, in the order their tool-box items are
// added, and the map from item index to tool kind.
#include <functional>
#include <map>
#include <vector>

namespace business {

enum ToolKind : int {
    kStoragePlan = 0,
    kTourPlan = 1,
    kTvWall = 2,
    kEMap = 3,
    kAlarmLinkage = 4,
};

struct ToolItem {
    ToolKind kind;
    const char* titleKey;  // translated for the header
    int right;             // the user-rights bit that offers it
};

// The five tools in their fixed order.
const std::vector<ToolItem>& AllTools();
// The tools the user holds the right for, in order; their positions are the item indexes.
std::vector<ToolItem> OfferedTools(const std::function<bool(int right)>& hasRight);
// Item index -> tool kind for the offered tools.
std::map<int, ToolKind> ItemKinds(const std::vector<ToolItem>& offered);

}  // namespace business
