// The alarm linkage "alarmlink.xml": loaded, saved and loaded again without losing what was read.
#include "app/store/AlarmLinkManager.h"
#include "tests/fuzz/store/StoreRoundTrip.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadSaveReload<CAlarmLinkManager>(data, size, "alarmlink.xml",
        [](CAlarmLinkManager& s, const char* path) { return s.SaveFile(path); });
    return 0;
}
