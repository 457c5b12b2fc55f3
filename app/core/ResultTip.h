#pragma once
#include "app/core/records/BusRecords.h"

#include <QString>

// The translated tip for the outcome a bus record reports (its code selects which field is
// read); the empty text for codes that carry no tip.
QString GetResultTip(const COMMAND_MSG& msg);
