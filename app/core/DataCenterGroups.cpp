/*
 * Keeps the device groups as a table by id that forms a tree: OrgID names the parent and ChildIds
 * the children. Adding and deleting must keep both directions in step, because the recursive walks
 * follow ChildIds. Callers get copies of the records, and changes to names or structure are passed
 * to m_deviceFile. The table shares the device lock.
 */
#include "app/core/DataCenter.h"

#include "app/core/CoreConstants.h"
#include "app/store/XMLDeviceInfo.h"

#include <cstring>

// Starts a walk for the calling thread, as FirstDevice does; org stays untouched when there are no
// groups.
int CDataCenter::FirstGroup(ORG_INFO& org)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    m_groupCursor.nextId.erase(std::this_thread::get_id());
    if (m_groups.empty())
        return -1;
    auto first = m_groups.begin();
    org = first->second;
    auto next = std::next(first);
    if (next != m_groups.end())
        m_groupCursor.nextId[std::this_thread::get_id()] = next->first;
    return 0;
}

int CDataCenter::NextGroup(ORG_INFO& org)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto cursor = m_groupCursor.nextId.find(std::this_thread::get_id());
    if (cursor == m_groupCursor.nextId.end())
        return -1;
    // If the remembered group 4 has been deleted, this goes on with 5 instead of ending the walk.
    auto current = m_groups.lower_bound(cursor->second);
    if (current == m_groups.end()) {
        m_groupCursor.nextId.erase(cursor);
        return -1;
    }
    org = current->second;
    auto next = std::next(current);
    if (next != m_groups.end())
        cursor->second = next->first;
    else
        m_groupCursor.nextId.erase(cursor);
    return 0;
}

int CDataCenter::GetGroup(int id, ORG_INFO& org)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto found = m_groups.find(id);
    if (found == m_groups.end())
        return -1;
    org = found->second;
    return 0;
}

int CDataCenter::GroupNameExists(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (const auto& entry : m_groups) {
        if (std::strcmp(entry.second.OrgName, name) == 0)
            return 1;
    }
    return 0;
}

int CDataCenter::AddGroup(ORG_INFO& org)
{
    if (m_deviceFile->AddOrg(org) == nullptr)
        return -1;
    // Group edits reach the file as soon as device edits do.
    m_deviceFile->SaveSoon();
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // A group that names itself as parent is not listed as its own child, since a recursive walk
    // over ChildIds would then never end.
    auto parent = m_groups.find(org.OrgID);
    if (parent != m_groups.end() && org.OrgID != org.ID)
        parent->second.ChildIds.append(org.ID);
    m_groups[org.ID] = org;
    return org.ID;
}

// Takes over only the tree item and the name; the stored parent and children stay. A new tree item
// alone does not touch the file, and an unknown id also returns 0.
int CDataCenter::UpdateGroup(ORG_INFO org)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto found = m_groups.find(org.ID);
    if (found == m_groups.end())
        return 0;
    found->second.TreeItem = org.TreeItem;
    if (std::strcmp(found->second.OrgName, org.OrgName) != 0) {
        std::memcpy(found->second.OrgName, org.OrgName, sizeof org.OrgName);
        m_deviceFile->UpdateOrg(org);
        m_deviceFile->SaveSoon();
    }
    return 0;
}

// Deletes from the leaves up: child groups, this group's devices, then the group and its entry in
// the parent's list. The root loses its contents but stays in the table. Nested calls pass false,
// so the file is changed once, for the top of the subtree.
int CDataCenter::DeleteGroup(int id, bool fromFile)
{
    // The nested calls take the recursive device lock again; the video-group and state locks are
    // taken inside it.
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    if (fromFile) {
        m_deviceFile->RemoveOrg(id, id != core::kRootGroupId);
        m_deviceFile->SaveSoon();
    }

    auto found = m_groups.find(id);
    if (found != m_groups.end()) {
        // A copy, because each nested call removes its id from this group's ChildIds.
        const QList<int> children = found->second.ChildIds;
        for (int child : children) {
            // A group never counts as its own child.
            if (child != id)
                DeleteGroup(child, false);
        }
        DeleteGroupDevices(id);
        if (id != core::kRootGroupId) {
            found = m_groups.find(id);
            if (found != m_groups.end()) {
                const int parentId = found->second.OrgID;
                m_groups.erase(found);
                auto parent = m_groups.find(parentId);
                if (parent != m_groups.end())
                    parent->second.ChildIds.removeAll(id);
            }
        }
    }
    DeleteGroupVideoChannels(id);
    return 0;
}

// Searches by org.OrgName and sets only org.ID, and only on a match.
bool CDataCenter::FindVideoGroupByName(ORG_INFO& org)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (const auto& entry : m_groups) {
        if (entry.second.OrgType == core::kOrgVideoGroup &&
            std::strcmp(entry.second.OrgName, org.OrgName) == 0) {
            org.ID = entry.first;
            return true;
        }
    }
    return false;
}
