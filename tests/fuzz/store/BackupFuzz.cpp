// The recording settings and cameras "backup.xml": loaded, saved and loaded again without losing what was read.
#include "app/store/XmlBackUpManager.h"
#include "tests/fuzz/store/StoreRoundTrip.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadSaveReload<CXmlBackUpManager>(data, size, "backup.xml",
        [](CXmlBackUpManager& s, const char*) { return s.SaveFile(); });
    return 0;
}
