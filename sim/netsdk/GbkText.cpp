/*
 * Converts text with iconv in a loop that resumes after each character GBK lacks; the result is
 * empty when no converter can be opened.
 */
#include "sim/netsdk/GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace sknet {

std::string Utf8ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  // GBK needs at most two bytes per character, so this has room for every input.
  std::vector<char> out(utf8.size() * 2 + 4);
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    // A sequence cut off at the end stops here, keeping the text converted so far.
    if (errno != EILSEQ || outLeft == 0) break;
    // A character GBK cannot hold: write "?" and skip the UTF-8 sequence.
    *outPtr++ = '?';
    --outLeft;
    do {
      ++in;
      --inLeft;
    } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
  }
  iconv_close(cd);
  return std::string(out.data(), static_cast<size_t>(outPtr - out.data()));
}

}  // namespace sknet
