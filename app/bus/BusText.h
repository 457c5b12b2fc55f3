#pragma once

// Filling the two text fields of a bus record.

#include "app/core/records/BusRecords.h"

// Copies a NUL-terminated text into a 256-byte text field: at most 255 bytes, cut back to the
// start of a UTF-8 character so a cut never leaves half a character, the rest of the field
// zeroed. A null text leaves the field empty.
void SetBusText(char (&field)[BUS_TEXT_SIZE], const char* text);
