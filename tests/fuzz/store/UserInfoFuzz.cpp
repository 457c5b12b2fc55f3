// One user's card and devices "userinfo.xml": loaded, saved and loaded again without losing what was read.
#include "app/store/XmlUserInfo.h"
#include "tests/fuzz/store/StoreRoundTrip.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadSaveReload<CXmlUserInfo>(data, size, "userinfo.xml",
        [](CXmlUserInfo& s, const char* path) { return s.SaveFile(path); });
    return 0;
}
