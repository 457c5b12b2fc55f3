// The main of every fuzz target outside libFuzzer: runs each seed file of the corpus folders,
// then seeded mutations of them. A crash leaves the input that caused it in fuzz-crash-input
// (working folder) so it can be replayed by passing that file alone with --mutations 0.
//   <target> [--mutations N] [--seed S] folder-or-file...
// TAVREN_FUZZ_MUTATIONS in the environment overrides --mutations (longer runs from scripts).
#include "tests/fuzz/support/ByteMutator.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Weak, so a build without a sanitizer runtime still links; the symbol's address is then null,
// which main tests before calling it.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// 1048576 bytes: longer seed files are cut to this in AddFile, and it also bounds the size given
// to the mutator.
constexpr size_t kMaxInput = 1 << 20;
const char kCrashFile[] = "fuzz-crash-input";

// The input under test, kept where a signal handler or sanitizer can reach it.
const uint8_t* g_current = nullptr;
size_t g_currentSize = 0;

// Runs inside a signal handler, so it keeps to open, write and close, which POSIX allows there,
// and allocates nothing. With no input set the file is still truncated and ends up empty.
void SaveCurrentInput()
{
    const int fd = ::open(kCrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t written = 0;
    while (g_current && written < g_currentSize) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // error or 0 ends it with a partial file.
        const ssize_t n = ::write(fd, g_current + written, g_currentSize - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    static const char note[] = "fuzz: the failing input is in fuzz-crash-input\n";
    (void)!::write(2, note, sizeof(note) - 1);
}

void OnFatalSignal(int signal)
{
    SaveCurrentInput();
    // Back to the default action before raising again, so that the process ends by the same signal
    // and its parent sees the real cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Publishes the input for SaveCurrentInput just for the length of the call; the pointer borrows
// from the vector, which must stay unchanged until the target returns.
void Run(const fuzz::Bytes& input)
{
    g_current = input.data();
    g_currentSize = input.size();
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
    g_currentSize = 0;
}

void AddFile(const std::filesystem::path& path, std::vector<fuzz::Bytes>& corpus)
{
    std::ifstream in(path, std::ios::binary);
    fuzz::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > kMaxInput)
        bytes.resize(kMaxInput);
    corpus.push_back(std::move(bytes));
}

std::vector<fuzz::Bytes> LoadCorpus(const std::vector<std::string>& places)
{
    std::vector<std::filesystem::path> files;
    for (const auto& place : places) {
        if (std::filesystem::is_directory(place)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(place))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(place)) {
            files.push_back(place);
        } else {
            std::fprintf(stderr, "fuzz: no corpus at %s\n", place.c_str());
            std::exit(2);
        }
    }
    // Directory iteration has no fixed order; sorting gives the same corpus order on each run,
    // which a replay by seed depends on.
    std::sort(files.begin(), files.end());
    std::vector<fuzz::Bytes> corpus;
    for (const auto& file : files)
        AddFile(file, corpus);
    return corpus;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long long mutations = 0;
    unsigned long long seed = 20261217;
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag given last, without a value, fails this test and is taken as a corpus place
        // instead.
        if (arg == "--mutations" && i + 1 < argc)
            mutations = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else
            places.push_back(arg);
    }
    if (const char* fromEnvironment = std::getenv("TAVREN_FUZZ_MUTATIONS"))
        mutations = std::strtoull(fromEnvironment, nullptr, 10);

    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(SaveCurrentInput);
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, OnFatalSignal);

    const auto started = std::chrono::steady_clock::now();
    const std::vector<fuzz::Bytes> corpus = LoadCorpus(places);
    Run(fuzz::Bytes());
    for (const auto& entry : corpus)
        Run(entry);

    size_t largest = 0;
    for (const auto& entry : corpus)
        largest = std::max(largest, entry.size());
    // Mutations may grow to twice the largest seed plus 4096 bytes: a largest seed of 300 gives
    // 4696, and from 522240 on the kMaxInput limit applies.
    fuzz::ByteMutator mutator(seed, std::min(kMaxInput, 2 * largest + 4096));
    for (unsigned long long i = 0; i < mutations; ++i)
        Run(mutator.Next(corpus));

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("fuzz: %zu seeds and %llu mutations (seed %llu) without a fault in %.1f s\n",
                corpus.size(), mutations, seed, seconds);
    return 0;
}
