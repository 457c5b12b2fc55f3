// The weekly recording plan "backupPeriod.xml": loaded, saved and loaded again without losing what was read.
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "tests/fuzz/store/StoreRoundTrip.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadSaveReload<CXmlBackupPeriodTimeManager>(data, size, "backupPeriod.xml",
        [](CXmlBackupPeriodTimeManager& s, const char*) { return s.SaveFile(); });
    return 0;
}
