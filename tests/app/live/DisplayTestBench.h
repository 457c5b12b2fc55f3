#pragma once
// The live display offscreen over a live-view handle whose posts are recorded, a timer ticked by
// hand and prompts answered in place.
#include "app/live/DisplayWidget.h"

#include "app/widgets/TipsDlg.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace livetest {

// Answers every prompt with `answer` and counts them while it lives.
class PromptAnswers {
public:
    explicit PromptAnswers(int answer)
    {
        TipsDlg::SetAnswerer([this, answer](TipsDlg&) {
            ++count;
            return answer;
        });
    }
    ~PromptAnswers() { TipsDlg::SetAnswerer(TipsDlg::Answerer()); }
    PromptAnswers(const PromptAnswers&) = delete;
    PromptAnswers& operator=(const PromptAnswers&) = delete;

    int count = 0;
};

class HandTimer : public live::IReconnectTimer {
public:
    void Start(int) override { active = true; }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    bool active = false;
};

class DisplayWidgetTest : public ::testing::Test {
protected:
    DisplayWidgetTest() { display->SetPoster(&bench.poster); }

    handletest::HandleTestBench bench;
    HandTimer timer;
    std::unique_ptr<CDisplayWidget> display =
        std::make_unique<CDisplayWidget>(nullptr, *bench.handle, bench.context, bench.center, &timer);

    void Activate(int window)
    {
        display->slot_setActiveWnd(window);
        bench.poster.Take();
    }
};

}  // namespace livetest
