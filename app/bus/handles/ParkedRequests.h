#pragma once
// Open requests that wait for their device's login: kept under an id that the login request
// carries in ContextID, taken back when its reply arrives. Any thread.
#include "app/core/records/AppRecords.h"
#include "app/core/records/BusRecords.h"

#include <map>
#include <mutex>

class CParkedRequests {
public:
    // Stores a copy under a new id (1, 2, ...) and returns the id.
    int SaveContext(const COMMAND_MSG& msg);
    // 0 and the copy, removed from the table; -1 when the id is unknown.
    int TakeContext(int id, COMMAND_MSG* out);
    size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::map<int, COMMAND_MSG> m_table;
    CIdGenerator m_ids;
};
