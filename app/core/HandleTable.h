#pragma once

// Process-wide table that turns addresses into 32-bit keys, so that a record field of 32 bits
// can name a buffer or window that lives in a 64-bit address space. The sender registers the
// address before posting, the receiver resolves the key, and the owner releases it when done.

#include <QMutex>

#include <cstdint>
#include <unordered_map>

class CHandleTable
{
public:
    CHandleTable() = default;
    // Starts numbering after the given key (tests use it to reach the end of the key range).
    explicit CHandleTable(int32_t lastKey) : m_lastKey(lastKey) {}
    CHandleTable(const CHandleTable&) = delete;
    CHandleTable& operator=(const CHandleTable&) = delete;

    static CHandleTable& GetInstance();

    // A new positive key for the address; 0 for a null address. Each call gives a key of its
    // own, also for an address registered before.
    int32_t Register(void* address);

    // The address registered under the key, or null when the key is unknown or released.
    void* Resolve(int32_t key) const;

    // Forgets the key; false when it was not registered.
    bool Release(int32_t key);

private:
    mutable QMutex m_mutex;
    std::unordered_map<int32_t, void*> m_entries;
    int32_t m_lastKey = 0;
};
