#pragma once
// The 32-bit key a bus record carries for a cell's render surface: the surface's entry in the
// process-wide handle table, registered the first time a surface is named and kept for the life
// of the process (the cells live as long as the program's pages).
#include <cstdint>

class CPlayWndInfo;

int32_t SurfaceKey(const void* surface);
// The key of a window record's surface; 0 without a record or surface.
int32_t WindowKeyOf(const CPlayWndInfo* record);
// The native window handle as the 32-bit X11 id, 0 without a record.
int32_t NativeHandleOf(const CPlayWndInfo* record);
