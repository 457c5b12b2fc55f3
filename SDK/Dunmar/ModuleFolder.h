#pragma once
// The absolute folder of the module (the adapter plug-in) that holds this code.
#include <string>

namespace dunmar {

// Empty when it cannot be found.
std::string ModuleFolder();

}  // namespace dunmar
