/*
 * Keeps one process-wide observer in a function-local static, built on first use, and passes it a
 * step's name just before running that step.
 */
#include "app/mainwnd/window/ShutdownSteps.h"

namespace mainwnd {

namespace {

std::function<void(const char*)>& Observer()
{
    static std::function<void(const char*)> observer;
    return observer;
}

}  // namespace

void SetShutdownObserver(std::function<void(const char* name)> observer)
{
    Observer() = std::move(observer);
}

void RunShutdownStep(const ShutdownStep& step)
{
    if (Observer())
        Observer()(step.name);
    step.run();
}

}  // namespace mainwnd
