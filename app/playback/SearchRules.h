#pragma once
// The rules of the record search panels and the playback window that need no screen: record type
// codes, the ticked-channel list, the query records, the cells a playback by time shows, and what
// a query reply leads to.
#include "SDK/include/AdapterInterface.h"

#include <QDateTime>

#include <deque>

namespace playback {

// The device panel's type box (index 0-4: all, normal, manual, alarm, motion).
int DeviceTypeCode(int index, bool picture);
// The local panel's type box: recordings normal, manual, alarm, motion; pictures manual, alarm, motion.
int LocalTypeCode(int index, bool picture);
// The code after a switch between recordings and pictures.
int SwitchPictureMode(int code, bool picture);

// One ticked channel of the device tree; `item` is the tree's own (it carries the tick), never
// owned here.
struct SELECTED_CHANNEL {
    int devId = 0;
    int channel = 0;
    void* item = nullptr;
};

// The ticked channels, oldest first, at most nine.
class CSelectionList {
public:
    bool Contains(const void* item) const;
    // Appends; when nine are held, the oldest leaves first and is handed back in `dropped`.
    bool Add(const SELECTED_CHANNEL& channel, SELECTED_CHANNEL* dropped);
    bool Remove(const void* item);
    std::deque<SELECTED_CHANNEL> TakeAll();
    const std::deque<SELECTED_CHANNEL>& Items() const { return m_items; }
    bool Empty() const { return m_items.empty(); }

private:
    std::deque<SELECTED_CHANNEL> m_items;
};

// Where a query's fields lie beyond the adapter's names: the query id in Reserved0, the device
// flag in Padding[0], the local source mark at +36 and the device address from +40.
inline constexpr int kQuerySourceOffset = 36;
inline constexpr int kQueryAddressOffset = 40;
inline constexpr int kQueryAddressBytes = 256;

struct QUERY_SOURCE {
    bool picture = false;
    unsigned char deviceFlag = 0;
    int devId = 0;
    int channel = 0;
    QDateTime begin;
    QDateTime end;
    int type = 0;
    bool local = false;
    QByteArray address;  // local searches carry the device's address
};
KD_Record_Query_Info MakeQuery(const QUERY_SOURCE& source);
void SetQueryId(KD_Record_Query_Info* query, int id);
int QueryId(const KD_Record_Query_Info& query);
int QuerySourceMark(const KD_Record_Query_Info& query);

// The shown cell count after a playback by time of `channels` channels: 1 for one, else at
// least 4, and 6 in place of 5.
int ShownCellsForTimePlayback(int channels);

// The width of the result list's scrolled table when its header is dragged: wide columns scroll
// sideways.
int ResultTableWidth(int firstSection, int secondSection, int scrollAreaWidth);

// What the window does with reply 402.
enum class QueryReplyAction {
    Missing,  // the stored query is gone: go on with the chain
    Stale,    // not the panel's current query: drop its data, re-enable the search
    Failed,   // "Tip.Query Failed", drop its data, go on
    NoList,   // no list stored: drop its data, go on
    Empty,    // no entries: clear, grey bar, "Tip.No record" / "Tip.No Picture", go on
    Show,     // show the entries (first channel only), go on
    Keep,     // entries of a later channel: kept for later, go on
};
struct QUERY_REPLY {
    bool queryStored = false;
    int queryId = 0;
    int currentQueryId = 0;
    int firstQueryId = 0;
    int result = 0;
    bool listStored = false;
    int count = 0;
};
QueryReplyAction DecideQueryReply(const QUERY_REPLY& reply);

}  // namespace playback
