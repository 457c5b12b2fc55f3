#pragma once
// One tour plan: a named set of up to 64 video windows, each in the slot of its own index.
#include "app/store/MonitorWindow.h"
#include "app/store/StoreConstants.h"

#include <array>
#include <cstdint>
#include <memory>

class XMLTask {
public:
    // All slots empty, whatever the count.
    XMLTask(int32_t id, const char* name, int32_t windowCount);
    virtual ~XMLTask() = default;

    int32_t GetID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    void SetName(const char* name);

    XMLWindow* GetWindow(int32_t index) const;
    // -1 for a count above 64; otherwise sets the count and fills the empty slots below it.
    int InitWindows(int32_t count);
    // -1 for a count above 64; otherwise drops or creates windows to match the new count.
    int SetWindowCount(int32_t count);
    // Puts the window into the slot of its own index, taking ownership; -1 (the caller keeps the
    // window) for null or an index outside the slots.
    int SetWindow(XMLWindow* window);
    void ClearWindows();

    int CopyFrom(const XMLTask* other);
    XMLTask* Clone() const;

    char name[store::kSchemeNameSize];
    int32_t windowCount;  // a count read from a file may exceed 64; such a task has no windows

private:
    int32_t m_id;
    std::array<std::unique_ptr<XMLWindow>, store::kMaxTaskWindows> m_slots;
};
