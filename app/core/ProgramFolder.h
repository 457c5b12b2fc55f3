#pragma once
#include <QString>

namespace core {

// The folder of the running program: the application object's when there is one, else the
// folder of /proc/self/exe. The run-time folders (../Resources, ../Language, ../User) lie beside it.
QString ProgramFolder();

}  // namespace core
