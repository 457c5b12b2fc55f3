#pragma once
// The stream parser of SK devices: turns the byte runs the SK network library delivers (in the
// container of UstrelContainer.h, cut anywhere) into whole frames. Partial frames are buffered
// until the rest arrives; bytes that are not a frame are skipped up to the next frame start.
#include <cstdint>

#define USTREL_API extern "C" __attribute__((visibility("default")))

// Frame kinds and video sub-kinds.
enum { STREAM_FRAME_VIDEO = 1, STREAM_FRAME_AUDIO = 2 };
enum { STREAM_VIDEO_KEY = 0, STREAM_VIDEO_OTHER = 1 };

// One parsed frame; valid until the next call on the same parser.
struct StreamParserFrame {
  int32_t reserved0;
  const uint8_t* payload;
  int32_t length;
  int32_t kind;        // STREAM_FRAME_VIDEO or STREAM_FRAME_AUDIO
  int32_t videoKind;   // STREAM_VIDEO_KEY or STREAM_VIDEO_OTHER
  uint8_t audioCode;   // audio encoding: 14 G.711 A-law, 10 G.711 mu-law
  uint8_t reserved1[3];
  int32_t year, month, day, hour, minute, second;  // local time of the frame
  int32_t reserved2;
  int32_t frameRate;
  int32_t width;
  int32_t height;
  int32_t reserved3[2];
  int32_t bitsPerSample;  // audio
  int32_t sampleRate;     // audio
};

// Results of STREAM_PARSER_InputData.
enum { STREAM_PARSER_OK = 0, STREAM_PARSER_BAD_ARGUMENT = -1, STREAM_PARSER_BUFFER_FULL = -2 };

// A new parser; both arguments are reserved (0). Null when out of memory.
USTREL_API void* STREAM_PARSER_Create(int reserved1, int reserved2);
// Appends bytes; STREAM_PARSER_OK when they were taken.
USTREL_API int STREAM_PARSER_InputData(void* parser, const uint8_t* data, int length);
// The next complete frame, or null when none is left.
USTREL_API StreamParserFrame* STREAM_PARSER_GetNextFrame(void* parser);
USTREL_API void STREAM_PARSER_Destroy(void* parser);

typedef void* (*PFN_STREAM_PARSER_Create)(int, int);
typedef int (*PFN_STREAM_PARSER_InputData)(void*, const uint8_t*, int);
typedef StreamParserFrame* (*PFN_STREAM_PARSER_GetNextFrame)(void*);
typedef void (*PFN_STREAM_PARSER_Destroy)(void*);
