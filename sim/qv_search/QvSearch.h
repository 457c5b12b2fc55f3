#pragma once
// qv_search, the LAN search library of KLW devices. A search runs on the library's own thread for
// a bounded time and reports each device it finds once through the registered result callback.
#include <cstdint>

#define QV_SEARCH_API extern "C" __attribute__((visibility("default")))

#pragma pack(push, 1)
// One found device.
struct QV_SEARCH_RECORD {
  char ip[16];
  char mask[16];
  char mac[18];
  char gateway[16];
  uint8_t reserved0[107];
  char name[40];
  uint8_t reserved1[17];
  char port[8];       // decimal text
  int32_t typeCode;
  uint8_t reserved2[14];
};
#pragma pack(pop)
static_assert(sizeof(QV_SEARCH_RECORD) == 256, "QV_SEARCH_RECORD is 256 bytes");

// (reserved, result kind 1 = device found, record, user).
typedef void (*QV_SearchResultProc)(int reserved, int kind, const QV_SEARCH_RECORD* record, void* user);

// How long one search listens for answers.
inline constexpr int kQvSearchRunMs = 5800;

QV_SEARCH_API int QV_SEARCH_Init();
QV_SEARCH_API int QV_SEARCH_DeInit();
QV_SEARCH_API int QV_SEARCH_RegistSearchResultProc(QV_SearchResultProc proc, void* user);
// Starts a search (0 = started); a search still running is ended first.
QV_SEARCH_API int QV_SEARCH_Start();
