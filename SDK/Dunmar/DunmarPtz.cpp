// PTZ control through the library's command table.
#include <cstring>

#include "SDK/Dunmar/DunmarAdapter.h"
#include "SDK/Dunmar/DunmarMaps.h"

bool CDunmarAdapter::SendPtzCtrl(int login, int channel, int command, const void* params) {
  int libraryCommand = 0;
  if (!dunmar::MapPtzCommand(command, &libraryCommand)) return false;
  int32_t p[3] = {0, 0, 0};
  uint8_t flag = 0;
  if (params) {
    std::memcpy(p, params, sizeof(p));
    flag = static_cast<const uint8_t*>(params)[20];
  }
  if (libraryCommand >= 0 && libraryCommand <= 9) {
    p[1] = p[1] / 2 + 1;
  } else if (libraryCommand >= 32 && libraryCommand <= 35) {
    p[1] = p[1] / 2 + 1;
    p[0] = p[1];
  } else if (libraryCommand == 13) {
    p[2] = flag != 0 ? 96 : 76;
    flag = 0;
  }
  const int times = dunmar::PtzSentTwice(libraryCommand) ? 2 : 1;
  int result = 0;
  for (int i = 0; i < times; ++i) result = SKNET_PTZControl(login, channel, libraryCommand, p[0], p[1], p[2], flag);
  return result != 0;
}
