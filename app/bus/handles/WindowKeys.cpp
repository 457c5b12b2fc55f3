#include "app/bus/handles/WindowKeys.h"

#include "app/bus/HandleTable.h"
#include "app/core/PlayWndInfo.h"

#include <map>
#include <mutex>

int32_t SurfaceKey(const void* surface)
{
    if (surface == nullptr)
        return 0;
    static std::mutex mutex;
    static std::map<const void*, int32_t> keys;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = keys.find(surface);
    if (it != keys.end())
        return it->second;
    const int32_t key = CHandleTable::GetInstance().Register(const_cast<void*>(surface));
    keys.emplace(surface, key);
    return key;
}

int32_t WindowKeyOf(const CPlayWndInfo* record)
{
    return record == nullptr ? 0 : SurfaceKey(record->pSurface);
}

int32_t NativeHandleOf(const CPlayWndInfo* record)
{
    return record == nullptr ? 0 : static_cast<int32_t>(static_cast<uint32_t>(record->hSurfaceWnd));
}
