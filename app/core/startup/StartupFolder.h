#pragma once
// The program folder of a start: the language files and the global settings file are found from it.
#include <QString>

namespace core {

// The first argument up to its last "/"; an argument without one (a start through the search
// path) gives the folder of the running program file instead.
QString ProgramFolderFromArgument(const QString& argument0);

}  // namespace core
