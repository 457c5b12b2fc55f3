#pragma once
// The program's start-up and end, in their fixed order: language, application object and the
// hand-over to a running instance, settings, crash filter, style sheet, login, main window, the
// event loop, and the restart when the main window ends it with the restart code.

// Returns the exit code of the program.
int RunProgram(int argc, char** argv);
