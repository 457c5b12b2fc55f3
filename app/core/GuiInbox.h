#pragma once
// The GUI inbox's store: messages keyed by id, taken lowest id first or by id. A burst of results
// can park thousands of 572-byte records at once; the nodes of taken messages are kept (up to a
// bound) and refilled by later pushes, so the next burst neither allocates nor faults in pages
// the allocator handed back to the system after the last one.
#include "app/core/records/BusRecords.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

class CGuiInbox {
public:
    // Spare nodes kept for reuse: enough for a 10,000-result burst with room to spare (about
    // 10 MB at most); nodes beyond it go back to the allocator.
    static constexpr size_t kMaxSpareNodes = 16384;

    // A message under an id already parked replaces it.
    void Put(int id, const COMMAND_MSG& msg);
    bool TakeFirst(COMMAND_MSG* out);
    bool Take(int id, COMMAND_MSG* out);
    size_t Size() const;
    size_t SpareNodes() const;

private:
    using Messages = std::map<int, COMMAND_MSG>;
    void Recycle(Messages::node_type node);

    Messages m_messages;
    std::vector<Messages::node_type> m_spare;
    mutable std::mutex m_mutex;
};
