#pragma once
// The requests of the PTZ set-up dialogs and the test that a reply belongs to a dialog's binding.
// Every request is a zeroed kind-0 record for the bound device and channel whose parked-context
// id carries the bound window, so the reply's request copy names the window it was made for.
#include "app/core/records/BusRecords.h"

#include <QString>

namespace ptz {

struct PTZ_BINDING {
    int window = -1;
    int devId = 0;
    int channel = 0;
};

COMMAND_MSG SetupRequest(const PTZ_BINDING& binding, int code);
COMMAND_MSG SetPresetRequest(const PTZ_BINDING& binding, int presetNo, int speed, int stay, const QString& name);
COMMAND_MSG DeletePresetRequest(const PTZ_BINDING& binding, int presetNo, const QString& name);
COMMAND_MSG AddCruisePointRequest(const PTZ_BINDING& binding, int cruiseNo, int presetNo, int stay, int speed,
                                  int pointIndex);
COMMAND_MSG DeleteCruisePointRequest(const PTZ_BINDING& binding, int cruiseNo, int presetNo, int pointIndex);
COMMAND_MSG ClearCruiseRequest(const PTZ_BINDING& binding, int cruiseNo);

// A successful reply to a request made for this binding; cruise replies (256, 257) only for the
// cruise on show.
bool ReplyConcerns(const PTZ_BINDING& binding, const COMMAND_MSG& request, const COMMAND_MSG& reply,
                   int cruiseOnShow);

// The number typed into a stay-time or speed field: empty gives 1, a text that is no integer 0.
int TypedNumber(const QString& text);

}  // namespace ptz
