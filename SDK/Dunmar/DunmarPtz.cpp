// PTZ control through the library's command table.
#include "SDK/Dunmar/DunmarAdapter.h"
#include "SDK/Dunmar/DunmarMaps.h"

bool CDunmarAdapter::SendPtzCtrl(int login, int channel, int command, const void* params) {
  dunmar::PtzCall call;
  if (!dunmar::BuildPtzCall(command, params, &call)) return false;
  int result = 0;
  // Library commands 11, 12 and 36 to 38 go out twice with identical values; the last call alone
  // decides the result.
  for (int i = 0; i < call.times; ++i) {
    result = SKNET_PTZControl(login, channel, call.command, call.p1, call.p2, call.p3, call.flag);
  }
  return result != 0;
}
