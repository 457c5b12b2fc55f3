// Linked into every test that starts the backup program: the run gets a loopback port of its own
// before main, so the program, its backup program and the test agree on it and parallel runs
// (other test binaries, other checkouts) never meet on the fixed port.
#include "Halcor3Commands.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

const bool kPortChosen = [] {
    const int port = FreeLoopbackPort();
    if (port <= 0)
        return false;
    char text[16];
    std::snprintf(text, sizeof text, "%d", port);
    return setenv(halcor::kPortVariable, text, 1) == 0;
}();

}  // namespace
