#pragma once
// Loading plug-ins by absolute path. Libraries stay loaded until the process ends.
#include <string>

namespace platform {

// dlopen(RTLD_NOW | RTLD_LOCAL) of an absolute path; null with `error` filled on failure
// (a relative path is refused so the search path can never pick another file).
void* LoadLibraryAbsolute(const std::string& absolutePath, std::string* error = nullptr);

// The address of an exported symbol, or null when the library lacks it.
void* ResolveSymbol(void* library, const char* name);

}  // namespace platform
