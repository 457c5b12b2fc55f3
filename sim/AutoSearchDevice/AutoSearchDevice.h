#pragma once
// AutoSearchDevice: finds YOKO devices on the local network (here the simulated LAN on loopback).
// A searcher probes in short rounds on its own thread from start until stop and hands every
// device it finds to the result callback once per search.
#include <cstdint>

#define ASD_API extern "C" __attribute__((visibility("default")))

// A device that answered. Offsets are those of the vendor record.
struct ASD_DEVICE_RECORD {
  char name[64];
  char model[64];
  uint8_t reserved0[900];
  char mac[40];       // at 1028
  int32_t port;       // at 1068
  int32_t typeCode;   // at 1072
  uint8_t reserved1[212];
  char ip[64];        // at 1288
  char mask[32];
  char gateway[32];
};
static_assert(__builtin_offsetof(ASD_DEVICE_RECORD, mac) == 1028 &&
                  __builtin_offsetof(ASD_DEVICE_RECORD, port) == 1068 &&
                  __builtin_offsetof(ASD_DEVICE_RECORD, ip) == 1288,
              "ASD_DEVICE_RECORD offsets");

// Called on the searcher's thread; the record is valid only during the call.
typedef void (*ASD_ResultCallback)(const ASD_DEVICE_RECORD* device, void* user);

ASD_API int ASD_Initialize();
ASD_API void ASD_Cleanup();
// A searcher handle above 0; 0 when the library is not initialised.
ASD_API int ASD_CreateSearcher();
ASD_API void ASD_DestroySearcher(int searcher);
// 0: the search runs. Fails for an unknown searcher, a missing callback or a search still running.
ASD_API int ASD_Start(int searcher, ASD_ResultCallback callback, int reserved, void* user);
// 0 while the search runs.
ASD_API int ASD_Check(int searcher);
// Ends the search; no callback runs after it returned.
ASD_API void ASD_Stop(int searcher);
