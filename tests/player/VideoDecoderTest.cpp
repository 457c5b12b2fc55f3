// The decoder's pictures are the same bytes whether they are decoded straight into the display
// block (luma and chroma in place, or chroma compacted after decoding) or copied out, and a
// picture kept by its holder stays intact while later pictures are decoded.
#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "player/decode/ColorAdjust.h"
#include "player/decode/VideoDecoder.h"
#include "tests/player/support/TestStream.h"

namespace {

// The I420 blocks of plain libavcodec decoding, copied row by row.
std::vector<std::vector<uint8_t>> ReferencePictures(const std::vector<playtest::EncodedFrame>& frames) {
  std::vector<std::vector<uint8_t>> out;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  auto receive = [&] {
    while (avcodec_receive_frame(ctx, frame) >= 0) {
      const int w = frame->width;
      const int h = frame->height;
      std::vector<uint8_t> block;
      for (int row = 0; row < h; ++row) {
        block.insert(block.end(), frame->data[0] + row * frame->linesize[0], frame->data[0] + row * frame->linesize[0] + w);
      }
      for (int plane = 1; plane <= 2; ++plane) {
        for (int row = 0; row < h / 2; ++row) {
          const uint8_t* p = frame->data[plane] + row * frame->linesize[plane];
          block.insert(block.end(), p, p + w / 2);
        }
      }
      out.push_back(std::move(block));
    }
  };
  for (const auto& f : frames) {
    av_new_packet(packet, static_cast<int>(f.bytes.size()));
    std::copy(f.bytes.begin(), f.bytes.end(), packet->data);
    avcodec_send_packet(ctx, packet);
    av_packet_unref(packet);
    receive();
  }
  avcodec_send_packet(ctx, nullptr);
  receive();
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return out;
}

TEST(VideoDecoder, PicturesMatchPlainDecodingAtEverySize) {
  // 1280×720: all in place; 704×576: chroma compacted (where the CPU wants 64-byte rows);
  // 352×288 and 1920×1080 (coded 1088 rows): copied.
  const int sizes[][2] = {{1280, 720}, {704, 576}, {352, 288}, {1920, 1080}};
  for (const auto& size : sizes) {
    const auto frames = playtest::EncodeH264(size[0], size[1], 12, 5, 3);
    const auto reference = ReferencePictures(frames);
    ASSERT_EQ(reference.size(), frames.size());
    std::vector<playapi::Picture> kept;
    playapi::VideoDecoder decoder;
    for (const auto& f : frames) {
      decoder.Decode(f.bytes.data(), f.bytes.size(), [&](playapi::Picture& p) { kept.push_back(p); });
    }
    decoder.Drain([&](playapi::Picture& p) { kept.push_back(p); });
    ASSERT_EQ(kept.size(), reference.size()) << size[0];
    // Compared only now: every kept picture survived the decoding of all that came after it.
    for (size_t i = 0; i < kept.size(); ++i) {
      ASSERT_EQ(kept[i].width, size[0]);
      ASSERT_EQ(kept[i].height, size[1]);
      const std::vector<uint8_t> bytes(kept[i].Bytes(), kept[i].Bytes() + kept[i].Size());
      EXPECT_TRUE(bytes == reference[i]) << size[0] << "x" << size[1] << " picture " << i;
    }
  }
}

TEST(VideoDecoder, ChangingASharedPictureLeavesTheDecoderAlone) {
  const auto frames = playtest::EncodeH264(1280, 720, 10, 10, 4);
  const auto reference = ReferencePictures(frames);
  playapi::ColorSettings dark;
  dark.brightness = 10;
  playapi::ColorAdjust adjust;
  adjust.Set(dark);
  std::vector<uint64_t> sums;
  playapi::VideoDecoder decoder;
  for (const auto& f : frames) {
    decoder.Decode(f.bytes.data(), f.bytes.size(), [&](playapi::Picture& p) {
      sums.push_back(playtest::Checksum(p.Bytes(), p.Size()));
      adjust.Apply(p);  // on a picture the decoder still refers to
    });
  }
  decoder.Drain([&](playapi::Picture& p) { sums.push_back(playtest::Checksum(p.Bytes(), p.Size())); });
  ASSERT_EQ(sums.size(), reference.size());
  for (size_t i = 0; i < sums.size(); ++i) {
    EXPECT_EQ(sums[i], playtest::Checksum(reference[i].data(), reference[i].size())) << i;
  }
}

}  // namespace
