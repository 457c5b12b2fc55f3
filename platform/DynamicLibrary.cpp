/*
 * Loads libraries and looks up their symbols through the dynamic loader, reporting failure as
 * null.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace platform {

void* LoadLibraryAbsolute(const std::string& absolutePath, std::string* error)
{
    if (absolutePath.empty() || absolutePath.front() != '/') {
        if (error)
            *error = "not an absolute path: " + absolutePath;
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from serving later loads.
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* why = dlerror();
        *error = why ? why : "dlopen failed";
    }
    return handle;
}

void* ResolveSymbol(void* library, const char* name)
{
    if (!library || !name)
        return nullptr;
    return dlsym(library, name);
}

}  // namespace platform
