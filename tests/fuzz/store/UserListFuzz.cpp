// The user accounts "userlist.xml": loaded, saved and loaded again without losing what was read.
#include "app/store/XmlUserList.h"
#include "tests/fuzz/store/StoreRoundTrip.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadSaveReload<CXmlUserList>(data, size, "userlist.xml",
        [](CXmlUserList& s, const char* path) { return s.SaveFile(path); });
    return 0;
}
