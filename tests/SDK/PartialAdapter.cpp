// A plug-in that exports only part of the adapter interface, so the loader's handling of missing
// exports can be seen next to working ones.
#include "SDK/include/AdapterInterface.h"

QELV_EXPORT bool Qelv_InitSDK(int protocolId) { return protocolId == 11; }

QELV_EXPORT int Qelv_LoginDevice(const char*, int port, const char*, const char*, LOGIN_DEVICE_INFO* info, int) {
  info->TotalChannel = 4;
  return port + 1;
}

QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info*, RecordQueryCallback callback, void* user) {
  callback(nullptr, 0, user);
  return 0;
}
