#pragma once
// Qt's debug and info messages (qDebug, qInfo) are debug lines like every other: they go to the
// debug output. Warnings and worse keep Qt's own handling (stderr).

namespace platform {

// Installs the routing for the whole process; the first call of the program, before any thread.
void RouteQtDebugToDebugOutput();

}  // namespace platform
