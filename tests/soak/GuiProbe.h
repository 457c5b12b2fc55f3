#pragma once
// Pings a program's window on a thread of its own at a steady pace, so a program that stops
// answering costs the driver nothing, and keeps every answer time and every miss.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace soak {

class GuiProbe {
public:
    // `onSlow` runs on the probe's thread when an answer is `slowMs` late (a chance to see what
    // the program is doing meanwhile).
    GuiProbe(uint32_t window, int everyMs, int deadlineMs, int slowMs = 0, std::function<void()> onSlow = {});
    ~GuiProbe();
    GuiProbe(const GuiProbe&) = delete;
    GuiProbe& operator=(const GuiProbe&) = delete;

    // Whether the probe could reach the display at all.
    bool Valid() const { return m_valid; }
    // Stops pinging and joins the thread.
    void Stop();
    std::vector<double> Answers() const;
    int Misses() const { return m_misses; }
    // When each miss began, in milliseconds of the steady clock.
    std::vector<long long> MissTimes() const;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_valid{true};
    std::atomic<int> m_misses{0};
    mutable std::mutex m_mutex;
    std::vector<double> m_answers;
    std::vector<long long> m_missTimes;
    std::thread m_thread;
};

}  // namespace soak
