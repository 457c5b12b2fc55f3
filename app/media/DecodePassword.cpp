/*
 * Turns a mode and an optional password into up to three calls on the channel, in the order
 * window, decrypt mode, password; both parameters are passed as addresses of locals, which stop
 * being valid when the function returns.
 */
#include "app/media/DecodePassword.h"

#include <cstring>
#include <vector>

#include "app/media/DecodeChannel.h"
#include "app/media/MediaConstants.h"

namespace media {

void ApplyDecodePassword(CDecodeChannel* channel, int mode, const char* password, void* window,
                         uintptr_t nativeWindow, bool blockWithoutPassword) {
  int32_t decryptMode = 0;
  // Modes 2 and 3 become decrypt modes 1 and 2; any other mode, such as 1, sends 0.
  if (mode == 2) decryptMode = 1;
  if (mode == 3) decryptMode = 2;
  if (window != nullptr && nativeWindow != 0) channel->AddWindow(window, nativeWindow);
  channel->SetParam(kParamDecryptMode, reinterpret_cast<intptr_t>(&decryptMode));
  if (password == nullptr && !blockWithoutPassword) return;
  // Zero-filled, so a password of 5 characters takes bytes 8 to 12 and zeros follow it; one of 256
  // or more fills its field with no terminator.
  std::vector<char> block(kPasswordBlockSize, 0);
  // At most the block's 256 password bytes, up to the text's end.
  if (password != nullptr) std::memcpy(block.data() + kPasswordOffset, password, strnlen(password, kPasswordSize));
  channel->SetParam(kParamPassword, reinterpret_cast<intptr_t>(block.data()));
  std::memset(block.data(), 0, block.size());
}

}  // namespace media
