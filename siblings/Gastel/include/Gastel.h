#pragma once
// Gastel: the dynamic-DNS client library. It asks a dynamic-DNS service where a device known
// only by its identifier can be reached now. Protocol: see README.md beside this folder.
// C linkage, caller-clean calls.

#ifdef __cplusplus
#include <cstddef>
extern "C" {
#else
#include <stddef.h>
#endif

#define GASTEL_API __attribute__((visibility("default")))

// The answer to one query, 284 bytes. Texts are NUL-terminated UTF-8.
typedef struct GASTEL_DEVICE_INFO {
    char szDeviceId[64];  // the identifier that was asked for
    char szAddress[68];   // the device's current address
    int nPort;            // the device port, also for callers that read no other port
    int nReserved0;
    int nHttpPort;        // the device's web port, 0 when none
    int nDevicePort;      // the device's command port
    int nMediaPort;       // a separate media port, 0 when none
    unsigned char Reserved1[132];
} GASTEL_DEVICE_INFO;

// Results of Gastel_QueryDevByID.
enum {
    GASTEL_OK = 0,
    GASTEL_NOT_FOUND = 1,       // the service does not know the identifier
    GASTEL_BAD_ARGUMENT = -1,   // unknown handle, no identifier, no result area, identifier too long
    GASTEL_SEND_FAILED = -2,
    GASTEL_TIMEOUT = -3,        // no answer within the time-out
    GASTEL_BAD_ANSWER = -4,     // the connection closed or the answer could not be read
    GASTEL_REFUSED = -5         // the service refused the request
};

// Opens a connection to the service at a literal IPv4 or IPv6 loopback address and port.
// Returns a handle (>= 0) or a negative value when no connection could be made in time.
GASTEL_API int Gastel_ConnectDDNSServer(const char* address, int port);

// Asks for the device with the identifier; fills `result` (a GASTEL_DEVICE_INFO) and returns
// GASTEL_OK when the service knows it. Waits at most `timeoutMs` milliseconds.
GASTEL_API int Gastel_QueryDevByID(int handle, const char* deviceId, void* result, int timeoutMs);

// Ends the connection; the handle is invalid afterwards.
GASTEL_API void Gastel_Close(int handle);

#ifdef __cplusplus
}
static_assert(sizeof(GASTEL_DEVICE_INFO) == 284, "GASTEL_DEVICE_INFO is 284 bytes");
static_assert(offsetof(GASTEL_DEVICE_INFO, szAddress) == 64, "address at 64");
static_assert(offsetof(GASTEL_DEVICE_INFO, nPort) == 132, "port at 132");
static_assert(offsetof(GASTEL_DEVICE_INFO, nHttpPort) == 140, "http port at 140");
static_assert(offsetof(GASTEL_DEVICE_INFO, nDevicePort) == 144, "device port at 144");
static_assert(offsetof(GASTEL_DEVICE_INFO, nMediaPort) == 148, "media port at 148");
#endif
