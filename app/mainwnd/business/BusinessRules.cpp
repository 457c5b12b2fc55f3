/*
 * Filters a fixed tool table by user rights and numbers what is left, so the indexes have no gaps.
 */
#include "app/mainwnd/business/BusinessRules.h"

namespace business {

const std::vector<ToolItem>& AllTools()
{
    static const std::vector<ToolItem> tools = {
        {kStoragePlan, "busm.storagemanage", 3}, {kTourPlan, "busm.tourplan", 0}, {kTvWall, "busm.TVWall", 5},
        {kEMap, "busm.EMap", 7},                 {kAlarmLinkage, "busm.AlarmLink", 6},
    };
    return tools;
}

std::vector<ToolItem> OfferedTools(const std::function<bool(int right)>& hasRight)
{
    std::vector<ToolItem> offered;
    for (const ToolItem& tool : AllTools()) {
        // `hasRight` must not be empty. With rights 3 and 7 only, the storage plan gets index 0
        // and the e-map index 1.
        if (hasRight(tool.right))
            offered.push_back(tool);
    }
    return offered;
}

std::map<int, ToolKind> ItemKinds(const std::vector<ToolItem>& offered)
{
    std::map<int, ToolKind> kinds;
    for (size_t i = 0; i < offered.size(); ++i)
        kinds[static_cast<int>(i)] = offered[i].kind;
    return kinds;
}

}  // namespace business
