/*
 * Holds the decisions behind the search panels apart from any widget: type codes, the bounded
 * channel selection, packing a query record, layout sizes and what to do with a reply. Apart from
 * CSelectionList, which keeps its channels in a deque, the functions hold no state and work from
 * their arguments alone. MakeQuery zeroes the whole record, so SetQueryId has to come after it.
 */
#include "app/playback/SearchRules.h"

#include "app/playback/PlaybackConstants.h"

#include <algorithm>
#include <cstring>

namespace playback {

// The table follows the order of the type choices, and an index outside it, such as -1, falls back
// to kTypeAll. Index 3 gives kTypeAlarm, or kTypeAlarm + kPictureTypeOffset for pictures.
int DeviceTypeCode(int index, bool picture)
{
    static constexpr int kCodes[] = {kTypeAll, kTypeNormal, kTypeManual, kTypeAlarm, kTypeMotion};
    const int code = index >= 0 && index < 5 ? kCodes[index] : kTypeAll;
    return picture ? code + kPictureTypeOffset : code;
}

// Local choices have no "all" entry, and pictures no normal one either, so the same index shifts:
// 1 means manual for recordings but alarm for pictures.
int LocalTypeCode(int index, bool picture)
{
    if (picture) {
        static constexpr int kPictures[] = {kTypeManual, kTypeAlarm, kTypeMotion};
        return kPictureTypeOffset + (index >= 0 && index < 3 ? kPictures[index] : kTypeManual);
    }
    static constexpr int kRecords[] = {kTypeNormal, kTypeManual, kTypeAlarm, kTypeMotion};
    return index >= 0 && index < 4 ? kRecords[index] : kTypeNormal;
}

// A code already in the wanted range comes back unchanged, so repeated calls do not add the offset
// twice.
int SwitchPictureMode(int code, bool picture)
{
    if (picture && code < kPictureTypeOffset)
        return code + kPictureTypeOffset;
    if (!picture && code >= kPictureTypeOffset)
        return code - kPictureTypeOffset;
    return code;
}

bool CSelectionList::Contains(const void* item) const
{
    return std::any_of(m_items.begin(), m_items.end(), [item](const SELECTED_CHANNEL& c) { return c.item == item; });
}

// A full list gives up its oldest channel, returns true and copies it to `dropped` if that is
// given. Duplicates are not checked here; Contains is there for that.
bool CSelectionList::Add(const SELECTED_CHANNEL& channel, SELECTED_CHANNEL* dropped)
{
    bool droppedOne = false;
    if (static_cast<int>(m_items.size()) >= kMaxSelectedChannels) {
        if (dropped != nullptr)
            *dropped = m_items.front();
        m_items.pop_front();
        droppedOne = true;
    }
    m_items.push_back(channel);
    return droppedOne;
}

bool CSelectionList::Remove(const void* item)
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [item](const SELECTED_CHANNEL& c) { return c.item == item; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

std::deque<SELECTED_CHANNEL> CSelectionList::TakeAll()
{
    std::deque<SELECTED_CHANNEL> all;
    all.swap(m_items);
    return all;
}

KD_Record_Query_Info MakeQuery(const QUERY_SOURCE& s)
{
    KD_Record_Query_Info query;
    std::memset(&query, 0, sizeof query);
    query.bPicture = s.picture ? 1 : 0;
    query.Padding[0] = s.deviceFlag;
    query.DeviceId = s.devId;
    query.Channel = s.channel;
    query.StartTime = static_cast<int>(s.begin.toSecsSinceEpoch());
    query.EndTime = static_cast<int>(s.end.toSecsSinceEpoch());
    query.RecordType = s.type;
    query.MaxCount = kMaxQueryCount;
    // The source mark and address have no named field here and go in by byte offset; memcpy avoids
    // any alignment demand.
    auto* raw = reinterpret_cast<unsigned char*>(&query);
    const int mark = s.local ? 1 : 0;
    std::memcpy(raw + kQuerySourceOffset, &mark, sizeof mark);
    // Cut short enough to keep the terminator the zeroed record already holds.
    const size_t bytes = std::min<size_t>(static_cast<size_t>(s.address.size()), kQueryAddressBytes - 1);
    std::memcpy(raw + kQueryAddressOffset, s.address.constData(), bytes);
    return query;
}

void SetQueryId(KD_Record_Query_Info* query, int id)
{
    query->Reserved0 = id;
}

int QueryId(const KD_Record_Query_Info& query)
{
    return query.Reserved0;
}

int QuerySourceMark(const KD_Record_Query_Info& query)
{
    int mark = 0;
    std::memcpy(&mark, reinterpret_cast<const unsigned char*>(&query) + kQuerySourceOffset, sizeof mark);
    return mark;
}

// Gives 1 cell for up to one channel, 4 for two to four and 6 for five; larger counts stand as
// they are, up to kCellCount.
int ShownCellsForTimePlayback(int channels)
{
    if (channels <= 1)
        return 1;
    if (channels < 4)
        return 4;
    if (channels == 5)
        return 6;
    return std::min(channels, kCellCount);
}

int ResultTableWidth(int firstSection, int secondSection, int scrollAreaWidth)
{
    return std::max(firstSection + secondSection + kHeaderExtraWidth, scrollAreaWidth - 3);
}

// The order matters: a stale reply is dropped before its result is looked at, so a failure of a
// superseded query is not reported as the current one's. Only the first query's hits are shown;
// later ones are kept.
QueryReplyAction DecideQueryReply(const QUERY_REPLY& r)
{
    if (!r.queryStored)
        return QueryReplyAction::Missing;
    if (r.queryId != r.currentQueryId)
        return QueryReplyAction::Stale;
    if (r.result != 0)
        return QueryReplyAction::Failed;
    if (!r.listStored)
        return QueryReplyAction::NoList;
    if (r.count <= 0)
        return QueryReplyAction::Empty;
    return r.queryId == r.firstQueryId ? QueryReplyAction::Show : QueryReplyAction::Keep;
}

}  // namespace playback
