#pragma once
#include <QString>

namespace core {

// The folder of the running program: the application object's when there is one, else the
// folder of /proc/self/exe. The run-time folders (../Resources, ../Language, ../User) lie beside it.
QString ProgramFolder();

// A style sheet whose pictures are named "url(../Resources/...)" from the program folder, with
// each name made absolute: Qt reads a relative url from the current directory, which is the
// program folder only once the adapters are loaded, and never when the program was started from
// elsewhere. A picture whose file is missing becomes url() and is reported once.
QString WithResourcePictures(const QString& styleSheet, const QString& programFolder = ProgramFolder());

// The absolute path of a file under ../Resources of the program folder.
QString ResourceFile(const QString& relative, const QString& programFolder = ProgramFolder());

}  // namespace core
