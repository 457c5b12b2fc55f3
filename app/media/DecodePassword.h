#pragma once
// Hands a decode channel the decryption of an encrypted stream: the decrypt mode (SetParam 10),
// the window to draw in, and the 1032-byte password block (SetParam 11). The password stays in
// that block, which is wiped after the call, and never reaches any output.
#include <cstdint>

class CDecodeChannel;

namespace media {

// `blockWithoutPassword`: also send an empty block when no password is given.
void ApplyDecodePassword(CDecodeChannel* channel, int mode, const char* password, void* window,
                         uintptr_t nativeWindow, bool blockWithoutPassword);

}  // namespace media
