#include "app/mainwnd/mediator/NoticeBatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace mainwnd;

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "notice_batch_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until `done` or a generous limit; false at the limit.
bool RunUntil(const std::function<bool()>& done)
{
    QDeadlineTimer limit(20000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

class NoticeBatchTest : public ::testing::Test {
protected:
    NoticeBatchTest()
    {
        App();
    }
    // The ids delivered, in order, with operation lines as negative ids.
    std::vector<long> delivered;
    std::vector<QString> texts;
    CNoticeBatch batch{[this](const NOTICE_BATCH& notices) {
        for (const QUEUED_NOTICE& n : notices) {
            delivered.push_back(n.alarm ? n.id : -n.id);
            if (!n.alarm)
                texts.push_back(n.text);
        }
    }};
};

TEST_F(NoticeBatchTest, OnTheGuiThreadWithNothingWaitingANoticeGoesAtOnce)
{
    batch.Post({1, true, {}});
    batch.Post({2, false, QStringLiteral("Record started")});
    EXPECT_EQ(delivered, (std::vector<long>{1, -2}));
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Record started")}));
    EXPECT_EQ(batch.Wakes(), 0);
}

TEST_F(NoticeBatchTest, NoticesFromAnotherThreadWaitForTheEventLoopAndGoTogether)
{
    std::thread([this] {
        for (long id = 1; id <= 50; ++id)
            batch.Post({id, id % 5 != 0, id % 5 != 0 ? QString() : QString::number(id)});
    }).join();
    EXPECT_TRUE(delivered.empty());
    ASSERT_TRUE(RunUntil([this] { return delivered.size() == 50; }));
    for (long id = 1; id <= 50; ++id)
        EXPECT_EQ(delivered[static_cast<size_t>(id - 1)], id % 5 != 0 ? id : -id);
    EXPECT_EQ(texts.front(), QStringLiteral("5"));
    EXPECT_EQ(batch.Wakes(), 1);
}

// While a batch's gather runs, a GUI-thread notice queues behind the waiting ones; once a gather
// finds nothing, the next notice goes at once again.
TEST_F(NoticeBatchTest, AGuiThreadNoticeNeverOvertakesWaitingOnes)
{
    std::thread([this] { batch.Post({1, true, {}}); }).join();
    ASSERT_TRUE(RunUntil([this] { return delivered.size() == 1; }));
    std::thread([this] { batch.Post({2, true, {}}); }).join();
    batch.Post({3, true, {}});
    EXPECT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(RunUntil([this] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered, (std::vector<long>{1, 2, 3}));
    // The gather after that batch finds nothing and ends the storm.
    const int wakes = batch.Wakes();
    ASSERT_TRUE(RunUntil([this] { return batch.Idle(); }));
    batch.Post({4, true, {}});
    EXPECT_EQ(delivered.back(), 4);
    EXPECT_EQ(batch.Wakes(), wakes);
}

// A storm of notices from a producer thread while the GUI thread runs: every notice arrives, in
// order, and the GUI thread wakes far less often than once per notice.
TEST_F(NoticeBatchTest, AStormIsDeliveredWholeInOrderWithFewWakes)
{
    constexpr long kNotices = 5000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (long id = 1; id <= kNotices; ++id) {
            batch.Post({id, true, {}});
            if (id % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        done = true;
    });
    const bool all = RunUntil([&] { return done.load() && delivered.size() == static_cast<size_t>(kNotices); });
    producer.join();
    ASSERT_TRUE(all) << delivered.size();
    for (long id = 1; id <= kNotices; ++id)
        ASSERT_EQ(delivered[static_cast<size_t>(id - 1)], id);
    EXPECT_LT(batch.Wakes(), kNotices / 10);
}

// A batch deliverer takes the notices of each wake in one call: a GUI-thread notice with nothing
// waiting alone and at once, notices from another thread together, in order.
TEST(NoticeBatchDeliveryTest, EachWakeIsOneCallInOrder)
{
    App();
    std::vector<NOTICE_BATCH> calls;
    CNoticeBatch batch{[&calls](const NOTICE_BATCH& notices) { calls.push_back(notices); }};
    batch.Post({1, true, {}});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].size(), 1u);
    std::thread([&batch] {
        for (long id = 2; id <= 40; ++id)
            batch.Post({id, id % 3 != 0, id % 3 != 0 ? QString() : QString::number(id)});
    }).join();
    EXPECT_EQ(calls.size(), 1u);
    ASSERT_TRUE(RunUntil([&calls] { return calls.size() == 2; }));
    ASSERT_EQ(calls[1].size(), 39u);
    for (long id = 2; id <= 40; ++id) {
        const QUEUED_NOTICE& notice = calls[1][static_cast<size_t>(id - 2)];
        EXPECT_EQ(notice.id, id);
        EXPECT_EQ(notice.alarm, id % 3 != 0);
        EXPECT_EQ(notice.text, id % 3 != 0 ? QString() : QString::number(id));
    }
    EXPECT_EQ(batch.Wakes(), 1);
}

}  // namespace
