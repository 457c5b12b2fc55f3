/*
 * Keeps one day schedule: a fixed-size name and an owning list of entries in the order they were
 * added. FindItemTask and RemoveItemTask take the pair of task id and begin minute as the key, yet
 * AddItemTask doesn't test for duplicates, so a repeated pair is found and removed one entry at a
 * time, from the front. FirstItemTask and NextItemTask share one cursor per schedule, so two walks
 * over the same schedule can't be nested.
 */
#include "app/store/MonitorProject.h"

#include "app/core/util/FixedText.h"

#include <cstring>

XMLProject::XMLProject(const char* projectName)
{
    SetName(projectName);
}

void XMLProject::SetName(const char* projectName)
{
    CopyFixedText(name, projectName);
}

XMLItemTask* XMLProject::AddItemTask(int32_t taskId, int32_t beginTime, int32_t endTime)
{
    auto item = std::make_unique<XMLItemTask>();
    item->taskId = taskId;
    item->beginTime = beginTime;
    item->endTime = endTime;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

bool XMLProject::HasItemTask(int32_t taskId, int32_t beginTime) const
{
    return FindItemTask(taskId, beginTime) != nullptr;
}

XMLItemTask* XMLProject::FindItemTask(int32_t taskId, int32_t beginTime) const
{
    for (const auto& item : m_items) {
        if (item->taskId == taskId && item->beginTime == beginTime)
            return item.get();
    }
    return nullptr;
}

int XMLProject::RemoveItemTask(int32_t taskId, int32_t beginTime)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->taskId == taskId && (*it)->beginTime == beginTime) {
            // Erasing the entry under the cursor would leave the cursor dangling; from the end
            // position NextItemTask returns null and the walk stops.
            if (m_cursor == it)
                m_cursor = m_items.end();
            m_items.erase(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

void XMLProject::RemoveItemTasksOf(int32_t taskId)
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->taskId == taskId) {
            if (m_cursor == it)
                m_cursor = m_items.end();
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
}

void XMLProject::ClearItemTasks()
{
    m_items.clear();
    m_cursor = m_items.end();
}

XMLItemTask* XMLProject::FirstItemTask()
{
    m_cursor = m_items.begin();
    return m_cursor == m_items.end() ? nullptr : m_cursor->get();
}

XMLItemTask* XMLProject::NextItemTask()
{
    if (m_cursor == m_items.end() || ++m_cursor == m_items.end())
        return nullptr;
    return m_cursor->get();
}

int XMLProject::CopyFrom(const XMLProject* other)
{
    if (other == nullptr)
        return store::kRefused;
    // A self-copy would append to the very list it walks and never reach the end.
    if (other == this)
        return store::kOk;
    std::memcpy(name, other->name, sizeof name);
    for (const auto& item : other->m_items)
        m_items.emplace_back(item->Clone());
    return store::kOk;
}

XMLProject* XMLProject::Clone() const
{
    auto* copy = new XMLProject("");
    copy->CopyFrom(this);
    return copy;
}
