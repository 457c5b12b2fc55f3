#pragma once
// The main window's shutdown as a named list of steps run in order, so the order can be watched.
#include <cstddef>
#include <functional>

namespace mainwnd {

struct ShutdownStep {
    const char* name;
    std::function<void()> run;
};

// Called with each step's name before it runs; empty for none (tests set one).
void SetShutdownObserver(std::function<void(const char* name)> observer);

void RunShutdownStep(const ShutdownStep& step);

template <size_t N>
void RunShutdown(const ShutdownStep (&steps)[N])
{
    for (const ShutdownStep& step : steps)
        RunShutdownStep(step);
}

}  // namespace mainwnd
