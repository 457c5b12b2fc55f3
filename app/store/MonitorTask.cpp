/*
 * Holds a tour plan's windows in a fixed array in which a window's index is its slot. The count
 * and the slots can differ: the constructor stores a count without windows, and SetWindow fills a
 * slot without touching the count. InitWindows and SetWindowCount create the windows for a count,
 * and CopyFrom walks only the slots below it.
 */
#include "app/store/MonitorTask.h"

#include "app/core/util/FixedText.h"

#include <algorithm>
#include <cstring>

namespace {

// A count of 100 gives the bound 64 and a count of -3 gives 0, so a loop up to the bound stays
// inside the array.
int32_t SlotBound(int32_t count)
{
    return std::clamp(count, 0, store::kMaxTaskWindows);
}

}  // namespace

XMLTask::XMLTask(int32_t id, const char* taskName, int32_t count)
    : windowCount(count), m_id(id)
{
    SetName(taskName);
}

void XMLTask::SetName(const char* taskName)
{
    CopyFixedText(name, taskName);
}

XMLWindow* XMLTask::GetWindow(int32_t index) const
{
    if (index < 0 || index >= store::kMaxTaskWindows)
        return nullptr;
    return m_slots[static_cast<size_t>(index)].get();
}

int XMLTask::InitWindows(int32_t count)
{
    if (count > store::kMaxTaskWindows)
        return store::kRefused;
    windowCount = count;
    for (int32_t i = 0; i < SlotBound(count); ++i) {
        if (!m_slots[static_cast<size_t>(i)])
            m_slots[static_cast<size_t>(i)] = std::make_unique<XMLWindow>(i);
    }
    return store::kOk;
}

int XMLTask::SetWindowCount(int32_t count)
{
    if (count > store::kMaxTaskWindows)
        return store::kRefused;
    const int32_t oldBound = SlotBound(windowCount);
    const int32_t newBound = SlotBound(count);
    // Slots below both bounds keep their windows and channels: going from 9 to 4 deletes slots 4
    // to 8, going from 4 to 9 creates them.
    for (int32_t i = newBound; i < oldBound; ++i)
        m_slots[static_cast<size_t>(i)].reset();
    for (int32_t i = oldBound; i < newBound; ++i) {
        if (!m_slots[static_cast<size_t>(i)])
            m_slots[static_cast<size_t>(i)] = std::make_unique<XMLWindow>(i);
    }
    windowCount = count;
    return store::kOk;
}

int XMLTask::SetWindow(XMLWindow* window)
{
    if (window == nullptr)
        return store::kRefused;
    const int32_t index = window->GetIndex();
    if (index < 0 || index >= store::kMaxTaskWindows)
        return store::kRefused;
    // Deletes the window that was in the slot, so pointers to it are no longer valid.
    m_slots[static_cast<size_t>(index)].reset(window);
    return store::kOk;
}

void XMLTask::ClearWindows()
{
    for (auto& slot : m_slots)
        slot.reset();
    windowCount = 0;
}

int XMLTask::CopyFrom(const XMLTask* other)
{
    if (other == nullptr)
        return store::kRefused;
    if (other == this)
        return store::kOk;
    // Deletes this task's own windows, which is why a self-copy has to return earlier.
    ClearWindows();
    for (int32_t i = 0; i < SlotBound(other->windowCount); ++i) {
        if (const XMLWindow* window = other->m_slots[static_cast<size_t>(i)].get())
            m_slots[static_cast<size_t>(i)].reset(window->Clone());
    }
    m_id = other->m_id;
    std::memcpy(name, other->name, sizeof name);
    windowCount = other->windowCount;
    return store::kOk;
}

XMLTask* XMLTask::Clone() const
{
    auto* copy = new XMLTask(0, "", 0);
    copy->CopyFrom(this);
    return copy;
}
