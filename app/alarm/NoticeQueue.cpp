/*
 * Holds the notices in a small ring of slots with one cursor that adding and showing share. Adding
 * puts the newest notice at the cursor, so Next returns it first and then moves on. Whether a
 * notice is stale is checked only when its turn comes. Nothing here locks, so calls must not
 * overlap.
 */
#include "app/alarm/NoticeQueue.h"

#include "app/core/util/FixedText.h"

#include <algorithm>
#include <utility>

using namespace alarms;

CAlarmNoticeQueue::CAlarmNoticeQueue(ItemLookup lookup, TextBuilder builder, Clock clock)
    : m_lookup(std::move(lookup)), m_builder(std::move(builder)), m_clock(std::move(clock))
{
    m_slots.push_back(std::make_unique<NOTICE_SLOT>());
}

void CAlarmNoticeQueue::Fill(NOTICE_SLOT& slot, const QByteArray& text, int32_t id)
{
    slot = NOTICE_SLOT();
    CopyFixedText(slot.text, sizeof slot.text, text.constData(), static_cast<size_t>(text.size()));
    slot.itemId = id;
    slot.active = 1;
}

void CAlarmNoticeQueue::Add(const ALARM_NOTICE_ITEM& item, const QString& text)
{
    Add(std::vector<NOTICE_ARRIVAL>{NOTICE_ARRIVAL{item, text}});
}

void CAlarmNoticeQueue::Add(const std::vector<NOTICE_ARRIVAL>& arrivals)
{
    // A slot taken again later in the batch is overwritten before any pass could show it, so
    // each slot is filled once, from the last notice that took it.
    std::vector<std::pair<NOTICE_SLOT*, const NOTICE_ARRIVAL*>> takers;
    for (const NOTICE_ARRIVAL& arrival : arrivals) {
        NOTICE_SLOT* slot = TakeSlot();
        // The vector owns its slots through pointers, so a slot's address stays valid when a later
        // insertion moves the vector's elements.
        auto taken = std::find_if(takers.begin(), takers.end(), [slot](const auto& t) { return t.first == slot; });
        if (taken != takers.end())
            taken->second = &arrival;
        else
            takers.emplace_back(slot, &arrival);
    }
    for (const auto& [slot, arrival] : takers) {
        const ALARM_NOTICE_ITEM& item = arrival->item;
        Fill(*slot, (item.byAlarmType != kLoggedOperation ? m_builder(item) : arrival->text).toUtf8(), item.nID);
    }
}

NOTICE_SLOT* CAlarmNoticeQueue::TakeSlot()
{
    if (static_cast<int>(m_slots.size()) < kNoticeSlots) {
        auto slot = std::make_unique<NOTICE_SLOT>();
        slot->active = 1;
        NOTICE_SLOT* taken = slot.get();
        // Whatever stood at the cursor shifts one place back and rolls after the new notice.
        m_slots.insert(m_slots.begin() + m_cursor, std::move(slot));
        return taken;
    }
    // An inactive slot at the cursor is reused in place; otherwise the cursor steps back and
    // overwrites what it finds there. With five active slots and the cursor at 1, three additions
    // take slots 0, 4 and 3.
    if (m_slots[static_cast<size_t>(m_cursor)]->active != 0)
        m_cursor = m_cursor == 0 ? kNoticeSlots - 1 : m_cursor - 1;
    NOTICE_SLOT* taken = m_slots[static_cast<size_t>(m_cursor)].get();
    taken->active = 1;
    return taken;
}

const NOTICE_SLOT* CAlarmNoticeQueue::Next()
{
    const int count = static_cast<int>(m_slots.size());
    int remaining = count;
    while (remaining > 0 && m_slots[static_cast<size_t>(m_cursor)]->active == 0) {
        m_cursor = (m_cursor + 1) % count;
        --remaining;
    }
    // A full lap met no active slot, and the cursor is back where it began.
    if (remaining == 0)
        return nullptr;
    NOTICE_SLOT* slot = m_slots[static_cast<size_t>(m_cursor)].get();
    ALARM_NOTICE_ITEM item;
    // The lookup comes first because the item is only filled when it succeeds. A notice from
    // second 1000 stays active at 1120 and is stale at 1121.
    if (!m_lookup(slot->itemId, &item) || item.bHandled != 0 || m_clock() - item.tTime > kNoticeMaxAgeSeconds)
        slot->active = 0;
    m_cursor = (m_cursor + 1) % count;
    return slot;
}
