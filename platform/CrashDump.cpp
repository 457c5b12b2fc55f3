#include "platform/CrashDump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr std::size_t kPathMax = 4096;

char g_dumpPath[kPathMax] = "Test.dmp";
alignas(16) char g_altStack[64 * 1024];

// Everything below runs inside a signal handler: only write(2) and stack buffers.
void WriteText(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void WriteNumber(int fd, std::uint64_t value, unsigned base)
{
    char digits[32];
    int at = static_cast<int>(sizeof digits) - 1;
    digits[at] = '\0';
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    WriteText(fd, digits + at);
}

void OnCrashSignal(int sig, siginfo_t* info, void*)
{
    // Only faults raised by the CPU carry an address; kill/raise/abort report none.
    const void* address = (info != nullptr && info->si_code > 0) ? info->si_addr : nullptr;
    WriteCrashDump(g_dumpPath, sig, address);
    // The handler was reset to the default on entry; the signal stays blocked until return and
    // then ends the process the way it would have without us.
    ::raise(sig);
}

}  // namespace

void WriteCrashDump(const char* path, int sig, const void* address)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // An older dump may have been readable by others; the new one is not.
    ::fchmod(fd, 0600);
    WriteText(fd, "signal ");
    WriteNumber(fd, static_cast<std::uint64_t>(sig), 10);
    WriteText(fd, "\naddress 0x");
    WriteNumber(fd, reinterpret_cast<std::uintptr_t>(address), 16);
    WriteText(fd, "\nthread ");
    WriteNumber(fd, static_cast<std::uint64_t>(::syscall(SYS_gettid)), 10);
    WriteText(fd, "\nframes\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void InstallCrashFilter(const char* path)
{
    std::strncpy(g_dumpPath, path, kPathMax - 1);
    g_dumpPath[kPathMax - 1] = '\0';
    // backtrace() loads the unwinder on first use, which allocates: do it now, not in the handler.
    void* warm[1];
    ::backtrace(warm, 1);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kCrashSignals)
        ::sigaction(sig, &action, nullptr);
}

}  // namespace platform
