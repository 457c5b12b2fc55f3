#include "app/core/HandleTable.h"

#include <QMutexLocker>

#include <limits>

CHandleTable& CHandleTable::GetInstance()
{
    static CHandleTable table;
    return table;
}

int32_t CHandleTable::Register(void* address)
{
    if (address == nullptr)
        return 0;
    QMutexLocker lock(&m_mutex);
    // Keys run through the positive range and start over at 1; a key still in use is skipped,
    // so a long-lived registration never gets a second owner.
    do {
        m_lastKey = (m_lastKey == std::numeric_limits<int32_t>::max()) ? 1 : m_lastKey + 1;
    } while (m_entries.count(m_lastKey) != 0);
    m_entries.emplace(m_lastKey, address);
    return m_lastKey;
}

void* CHandleTable::Resolve(int32_t key) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second;
}

bool CHandleTable::Release(int32_t key)
{
    QMutexLocker lock(&m_mutex);
    return m_entries.erase(key) != 0;
}
