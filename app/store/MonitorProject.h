#pragma once
// A day schedule of tour plans: entries that start a task at a minute of the day.
#include "app/store/StoreConstants.h"

#include <cstdint>
#include <list>
#include <memory>

class XMLItemTask {
public:
    virtual ~XMLItemTask() = default;
    XMLItemTask* Clone() const { return new XMLItemTask(*this); }

    int32_t taskId = 0;
    int32_t beginTime = 0;  // minute of the day, hour * 60 + minute
    int32_t endTime = 0;    // carried with the entry
};

class XMLProject {
public:
    explicit XMLProject(const char* name);
    virtual ~XMLProject() = default;

    void SetName(const char* name);

    XMLItemTask* AddItemTask(int32_t taskId, int32_t beginTime, int32_t endTime);
    bool HasItemTask(int32_t taskId, int32_t beginTime) const;
    XMLItemTask* FindItemTask(int32_t taskId, int32_t beginTime) const;
    int RemoveItemTask(int32_t taskId, int32_t beginTime);
    void RemoveItemTasksOf(int32_t taskId);
    void ClearItemTasks();
    XMLItemTask* FirstItemTask();
    XMLItemTask* NextItemTask();

    // Copies the name and appends clones of the other's items.
    int CopyFrom(const XMLProject* other);
    XMLProject* Clone() const;

    char name[store::kSchemeNameSize];

private:
    using ItemList = std::list<std::unique_ptr<XMLItemTask>>;
    ItemList m_items;
    ItemList::iterator m_cursor = m_items.end();
};
