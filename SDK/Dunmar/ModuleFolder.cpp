/*
 * Asks the dynamic loader which file contains this function, resolves symbolic links in that path
 * and cuts it before the last slash.
 */
#include "SDK/Dunmar/ModuleFolder.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace dunmar {

std::string ModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) || !info.dli_fname) return std::string();
  char resolved[PATH_MAX];
  if (!realpath(info.dli_fname, resolved)) return std::string();
  const std::string path = resolved;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace dunmar
