// Voice talk: the device audio goes straight from the library to the caller's callback.
#include <cstring>

#include "SDK/Dunmar/DunmarAdapter.h"

// Returns 0 for a null format, before the library is called, and also when client mode is refused;
// otherwise the result is the library's own talk handle.
int CDunmarAdapter::StartTalk(int login, const void* format, TalkDataCallback callback, void* user) {
  if (!format) return 0;
  SK_TALK_FORMAT encoding;
  std::memset(&encoding, 0, sizeof(encoding));
  const auto* caller = static_cast<const TALK_AUDIO_FORMAT*>(format);
  encoding.type = caller->AudioType;
  encoding.bitsPerSample = caller->BitsPerSample;
  encoding.sampleRate = caller->SampleRate;
  // This result is not checked: only a failure of the client-mode call below ends the start early.
  SKNET_SetTalkMode(login, SKNET_TALK_ENCODING, &encoding);
  if (!SKNET_SetTalkMode(login, SKNET_TALK_CLIENT, nullptr)) return 0;
  return SKNET_StartTalk(login, callback, user);
}

bool CDunmarAdapter::StopTalk(int talk) { return SKNET_StopTalk(talk) != 0; }

int CDunmarAdapter::SendTalkData(int talk, const char* frame, int length) {
  return SKNET_SendTalkData(talk, frame, length);
}
