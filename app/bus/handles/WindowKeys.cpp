/*
 * Reads a window record's surface key or native handle as 32 bits, giving 0 for a null record.
 */
#include "app/bus/handles/WindowKeys.h"

#include "app/core/PlayWndInfo.h"

int32_t WindowKeyOf(const CPlayWndInfo* record)
{
    return record == nullptr ? 0 : record->nSurfaceKey;
}

int32_t NativeHandleOf(const CPlayWndInfo* record)
{
    return record == nullptr ? 0 : static_cast<int32_t>(static_cast<uint32_t>(record->hSurfaceWnd));
}
