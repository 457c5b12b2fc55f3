// Load-time set-up of libMosaro.so.
#include "Mosaro/include/MosaroValues.h"

namespace {

// The enums travel in queued signals between the program's threads and the grid.
const bool g_valueTypesRegistered = (RegisterMosaroValueTypes(), true);

}  // namespace
