/*
 * Runs one access unit through libavcodec's H.264 parser, without opening a decoder, and reads the
 * size the parser found.
 */
#include "player/decode/H264Size.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace playapi {

bool H264PictureSize(const uint8_t* data, size_t size, int* width, int* height) {
  // Keeps the padded size within an int, which the parser call takes.
  if (size == 0 || size > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return false;
  AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(nullptr);
  bool found = false;
  if (parser != nullptr && ctx != nullptr) {
    // The parser reads into zeroed padding past the end.
    std::vector<uint8_t> padded(data, data + size);
    padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    // The input is one whole unit, so the parser need not wait for a following one to find its
    // end.
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    uint8_t* out = nullptr;
    int outSize = 0;
    av_parser_parse2(parser, ctx, &out, &outSize, padded.data(), static_cast<int>(size), AV_NOPTS_VALUE,
                     AV_NOPTS_VALUE, 0);
    // The outputs are written only on success.
    if (parser->width > 0 && parser->height > 0) {
      *width = parser->width;
      *height = parser->height;
      found = true;
    }
  }
  avcodec_free_context(&ctx);
  if (parser != nullptr) av_parser_close(parser);
  return found;
}

}  // namespace playapi
