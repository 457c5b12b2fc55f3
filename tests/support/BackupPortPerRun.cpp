// Linked into every test that starts the backup program: the run gets a loopback port of its own
// before main, so the program, its backup program and the test agree on it and parallel runs
// (other test binaries, other checkouts) never meet on the fixed port.
#include "Halcor3Commands.h"
#include "tests/support/LoopbackPort.h"

#include <cstdio>
#include <cstdlib>

namespace {

const bool kPortChosen = [] {
    const int port = testsupport::FreeLoopbackPort();
    if (port <= 0)
        return false;
    char text[16];
    std::snprintf(text, sizeof text, "%d", port);
    return setenv(halcor::kPortVariable, text, 1) == 0;
}();

}  // namespace
