/*
 * A thread started by the constructor sends one ping after another and files each result under the
 * mutex, as an answer time or a miss, while the readers copy the lists under the same lock. Stop
 * ends the loop and joins; the destructor calls it so that the thread never outlives the members
 * it uses.
 */
#include "tests/soak/GuiProbe.h"

#include "tests/soak/GuiPing.h"

#include <chrono>
#include <optional>

namespace soak {

GuiProbe::GuiProbe(uint32_t window, int everyMs, int deadlineMs, int slowMs, std::function<void()> onSlow)
{
    // The connection is made before the thread runs, so Valid() is known when this returns.
    auto ping = std::make_shared<GuiPing>();
    m_valid = ping->Valid();
    m_thread = std::thread([this, ping, window, everyMs, deadlineMs, slowMs, onSlow] {
        while (!m_stop) {
            const auto sent = std::chrono::steady_clock::now();
            const auto next = sent + std::chrono::milliseconds(everyMs);
            const std::optional<double> answer = ping->Ping(window, deadlineMs, slowMs, onSlow);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (answer) {
                    m_answers.push_back(*answer);
                } else {
                    ++m_misses;
                    // A miss is dated by its send, not by the deadline's end.
                    m_missTimes.push_back(
                        std::chrono::duration_cast<std::chrono::milliseconds>(sent.time_since_epoch()).count());
                }
            }
            // The pace counts from the send: with everyMs 1000, an answer after 300 ms leaves
            // about 700 ms, slept in short steps so that Stop is noticed soon.
            while (!m_stop && std::chrono::steady_clock::now() < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

GuiProbe::~GuiProbe()
{
    Stop();
}

void GuiProbe::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<long long> GuiProbe::MissTimes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_missTimes;
}

std::vector<double> GuiProbe::Answers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

}  // namespace soak
