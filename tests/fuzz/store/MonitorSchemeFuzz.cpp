// The tour plans and day schedules "MonitorScheme.xml": loaded, saved and loaded again without losing what was read.
#include "app/store/MonitorScheme.h"
#include "tests/fuzz/store/StoreRoundTrip.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadSaveReload<XMLMonitorScheme>(data, size, "MonitorScheme.xml",
        [](XMLMonitorScheme& s, const char*) { return s.SaveFile(); });
    return 0;
}
