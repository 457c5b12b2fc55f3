#pragma once
// The record with which a device page logs an operator's action: a notification that the main
// window's dispatcher turns into an entry of the operation log. One helper for every page.
#include "app/core/records/BusRecords.h"

#include <QString>

#include <cstdint>

class CAppContext;

namespace devices {

// A zeroed record with code 5, kind 2, sub-type 10, `now` (seconds since 1970) at byte 44 and the
// UTF-8 text at byte 56, cut at a character boundary to fit its 256 bytes with the terminator.
COMMAND_MSG MakeOperatorEvent(const QString& text, int64_t now);
// Pushes the event with the current time into the GUI inbox.
void LogOperatorEvent(CAppContext& context, const QString& text);

}  // namespace devices
