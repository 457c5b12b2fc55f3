#pragma once
// The 32-bit key a bus record carries for a cell's render surface: the surface's entry in the
// process-wide handle table, which the window record registers when it is given its surface.
#include <cstdint>

class CPlayWndInfo;

// The key of a window record's surface; 0 without a record or surface.
int32_t WindowKeyOf(const CPlayWndInfo* record);
// The native window handle as the 32-bit X11 id, 0 without a record.
int32_t NativeHandleOf(const CPlayWndInfo* record);
