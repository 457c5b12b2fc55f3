#pragma once
// A request to the playback module as the playback handle posts it, each with a Seq of its own.
#include "tests/app/bus/RecordingModule.h"

namespace bustest {

inline MODULE_MSG PlaybackRequest(int code, int storeKey, int mode = 0) {
  static int seq = 0;
  MODULE_MSG msg = MakeBusMsg(code, MSG_KIND_REQUEST, 0, MODULE_GUI, MODULE_PLAYBACK);
  msg.Seq = ++seq;
  msg.Channel = storeKey;
  msg.SubType = mode;
  return msg;
}

}  // namespace bustest
