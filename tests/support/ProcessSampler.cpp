/*
 * Builds a ProcessSample from the status, stat, task and fd entries of one process under /proc,
 * and compares the thread names of two samples. Each numeric reader returns -1 when it cannot get
 * its value, and SampleProcess turns one such failure into no sample at all. The entries are read
 * one after another, so the process may change between them and the values need not belong to
 * exactly the same instant.
 */
#include "tests/support/ProcessSampler.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testsupport {

namespace {

int CountEntries(const std::filesystem::path& folder)
{
    std::error_code error;
    int count = 0;
    // The error_code overloads keep a folder that vanishes midway from throwing; the partial count
    // is then given up for -1.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    return error ? -1 : count;
}

long ResidentKb(const std::filesystem::path& status)
{
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// utime and stime are fields 14 and 15 of /proc/<pid>/stat, counted after the ")" that ends the
// command name (which may itself hold spaces and parentheses).
double CpuSeconds(const std::filesystem::path& stat)
{
    std::ifstream in(stat);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');
    if (end == std::string::npos)
        return -1.0;
    // Skips the ")" and the blank after it, so the first word read is field 3, where the index
    // starts.
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoull(field);
        else if (index == 15) {
            system = std::stoull(field);
            // The fields count clock ticks: 150 user and 50 system ticks at 100 per second give
            // 2.0 seconds.
            return double(user + system) / double(::sysconf(_SC_CLK_TCK));
        }
    }
    return -1.0;
}

std::map<std::string, int> ThreadNames(const std::filesystem::path& tasks)
{
    std::map<std::string, int> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(tasks, error), end; !error && it != end; it.increment(error)) {
        std::ifstream in(it->path() / "comm");
        std::string name;
        // A thread that ended after it was listed yields no line and is left out.
        if (std::getline(in, name))
            ++names[name];
    }
    return names;
}

} // namespace

int ProcessSample::PoolThreads() const
{
    const auto pooled = threadNames.find("Thread (pooled)");
    return pooled == threadNames.end() ? 0 : pooled->second;
}

std::optional<ProcessSample> SampleProcess(pid_t pid)
{
    const std::filesystem::path root = "/proc/" + std::to_string(pid);
    ProcessSample sample;
    sample.residentKb = ResidentKb(root / "status");
    sample.threads = CountEntries(root / "task");
    sample.descriptors = CountEntries(root / "fd");
    sample.cpuSeconds = CpuSeconds(root / "stat");
    sample.threadNames = ThreadNames(root / "task");
    // The names are not checked, so their counts may add up to less than the thread count.
    if (sample.residentKb < 0 || sample.threads < 0 || sample.descriptors < 0 || sample.cpuSeconds < 0)
        return std::nullopt;
    return sample;
}

std::string ThreadNameChanges(const ProcessSample& from, const ProcessSample& to)
{
    std::map<std::string, int> change;
    // Subtracting the old counts and adding the new ones covers names found in only one sample: 2
    // before and 3 after give -2 + 3 = 1, and a name that is gone stays negative.
    for (const auto& [name, count] : from.threadNames)
        change[name] -= count;
    for (const auto& [name, count] : to.threadNames)
        change[name] += count;
    std::string text;
    for (const auto& [name, delta] : change) {
        if (delta == 0)
            continue;
        if (!text.empty())
            text += ", ";
        // to_string brings its own minus sign, so only a rise needs a plus.
        text += name + (delta > 0 ? " +" : " ") + std::to_string(delta);
    }
    return text;
}

} // namespace testsupport
