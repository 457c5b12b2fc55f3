/*
 * Keeps the channels of each video group in two places, the map m_videoGroups and the device file,
 * and changes both on add and remove. The bulk deletions first copy the matching entries and then
 * pass them one by one to RemoveVideoEntry. Groups are walked with FirstVideoGroup and then
 * NextVideoGroup until -1; each thread has its own cursor, stored as a group id and guarded by the
 * same lock as the map.
 */
#include "app/core/DataCenter.h"

#include "app/store/XMLDeviceInfo.h"

namespace {

// Device, group and channel together identify an entry; its other fields play no part in the
// match.
bool SameEntry(const Video_Channel& a, const Video_Channel& b)
{
    return a.DevID == b.DevID && a.OrgID == b.OrgID && a.ChannelNo == b.ChannelNo;
}

// Fills the outputs from the group at `position` and moves the thread's cursor past it.
template <typename Map, typename Cursors>
int TakeVideoGroup(Map& groups, typename Map::iterator position, Cursors& cursors, int& groupId,
                   QList<Video_Channel>& channels)
{
    // Expects `position` to be a real element and the caller to hold m_videoGroupLock, since it
    // reads the map and changes the cursors.
    groupId = position->first;
    channels = position->second;
    auto next = std::next(position);
    // The cursor stores the next id, not an iterator, so it survives deletions between calls.
    // After the last group it is erased, which makes the next NextVideoGroup return -1.
    if (next != groups.end())
        cursors[std::this_thread::get_id()] = next->first;
    else
        cursors.erase(std::this_thread::get_id());
    return 0;
}

}  // namespace

int CDataCenter::AddVideoGroupChannel(const Video_Channel& channel)
{
    ORG_INFO group;
    // Only the return value matters: a channel cannot join a group that does not exist. `group`
    // itself is not used further.
    if (GetGroup(channel.OrgID, group) != 0)
        return -1;
    // Adding a channel twice counts as success and leaves both places unchanged.
    if (m_deviceFile->HasVideo(channel.DevID, channel.OrgID, channel.ChannelNo))
        return 0;
    // The map follows the device file: it gains the channel only once the file has accepted it.
    if (m_deviceFile->AddVideo(channel) != nullptr) {
        {
            std::lock_guard<std::mutex> lock(m_videoGroupLock);
            m_videoGroups[channel.OrgID].append(channel);
        }
        m_deviceFile->SaveSoon();
    }
    return 0;
}

void CDataCenter::RemoveVideoEntry(const Video_Channel& entry)
{
    {
        std::lock_guard<std::mutex> lock(m_videoGroupLock);
        auto group = m_videoGroups.find(entry.OrgID);
        if (group != m_videoGroups.end()) {
            QList<Video_Channel>& list = group->second;
            for (int i = 0; i < list.size(); ++i) {
                if (SameEntry(list.at(i), entry)) {
                    // Removing shifts the later items down, so the loop stops at once. A list that
                    // becomes empty stays in the map, and the walk still reports that group with
                    // no channels.
                    list.removeAt(i);
                    break;
                }
            }
        }
    }
    // Runs after the map lock is released, and a save is requested only when the file really
    // removed something.
    if (m_deviceFile->RemoveVideo(entry.DevID, entry.OrgID, entry.ChannelNo) == 0)
        m_deviceFile->SaveSoon();
}

int CDataCenter::DeleteVideoGroupChannel(int devId, int groupId, int channel)
{
    Video_Channel entry;
    entry.DevID = devId;
    entry.OrgID = groupId;
    entry.ChannelNo = channel;
    RemoveVideoEntry(entry);
    return 0;
}

int CDataCenter::DeleteDeviceVideoChannels(int devId)
{
    // RemoveVideoEntry takes m_videoGroupLock itself and alters the lists, so calling it inside
    // this loop would lock a std::mutex twice and break the iteration. Copies are gathered first
    // and removed after the lock is free.
    QList<Video_Channel> matching;
    {
        std::lock_guard<std::mutex> lock(m_videoGroupLock);
        for (const auto& group : m_videoGroups) {
            for (const Video_Channel& entry : group.second) {
                if (entry.DevID == devId)
                    matching.append(entry);
            }
        }
    }
    for (const Video_Channel& entry : matching)
        RemoveVideoEntry(entry);
    return 0;
}

int CDataCenter::DeleteGroupVideoChannels(int groupId)
{
    // Copied for the same reason as in DeleteDeviceVideoChannels; an unknown group leaves the list
    // empty and the call still returns 0.
    QList<Video_Channel> entries;
    {
        std::lock_guard<std::mutex> lock(m_videoGroupLock);
        auto group = m_videoGroups.find(groupId);
        if (group != m_videoGroups.end())
            entries = group->second;
    }
    for (const Video_Channel& entry : entries)
        RemoveVideoEntry(entry);
    return 0;
}

int CDataCenter::FirstVideoGroup(int& groupId, QList<Video_Channel>& channels)
{
    std::lock_guard<std::mutex> lock(m_videoGroupLock);
    // Drops a walk this thread left unfinished, so that NextVideoGroup cannot resume it when the
    // map is empty.
    m_videoGroupCursor.nextId.erase(std::this_thread::get_id());
    if (m_videoGroups.empty())
        return -1;
    return TakeVideoGroup(m_videoGroups, m_videoGroups.begin(), m_videoGroupCursor.nextId, groupId,
                          channels);
}

int CDataCenter::NextVideoGroup(int& groupId, QList<Video_Channel>& channels)
{
    std::lock_guard<std::mutex> lock(m_videoGroupLock);
    auto cursor = m_videoGroupCursor.nextId.find(std::this_thread::get_id());
    // No cursor means that this thread has not started a walk or has already received the last
    // group.
    if (cursor == m_videoGroupCursor.nextId.end())
        return -1;
    // lower_bound copes with a group that vanished since the last call: with the cursor at 7 and
    // groups 5 and 9 left, the walk goes on at 9.
    auto current = m_videoGroups.lower_bound(cursor->second);
    if (current == m_videoGroups.end()) {
        m_videoGroupCursor.nextId.erase(cursor);
        return -1;
    }
    return TakeVideoGroup(m_videoGroups, current, m_videoGroupCursor.nextId, groupId, channels);
}
