// Linked into every test that starts the backup program or listens for the hand-over: the run
// gets a private runtime folder of its own before main, so the program, its backup program and
// the test agree on their endpoints and parallel runs (other test binaries, other checkouts)
// never meet. The folder goes when the run ends.
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

namespace {

char g_folder[] = "/tmp/tavren-run-XXXXXX";

int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

void RemoveFolder()
{
    ::nftw(g_folder, RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

const bool kFolderMade = [] {
    if (::mkdtemp(g_folder) == nullptr)
        return false;
    std::atexit(RemoveFolder);
    return ::setenv("XDG_RUNTIME_DIR", g_folder, 1) == 0;
}();

}  // namespace
