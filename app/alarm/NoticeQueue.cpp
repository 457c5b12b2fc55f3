#include "app/alarm/NoticeQueue.h"

#include "app/core/AppRecords.h"
#include "app/core/util/FixedText.h"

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
    const QByteArray utf8 = (item.byAlarmType != kLoggedOperation ? m_builder(item) : text).toUtf8();
    if (static_cast<int>(m_slots.size()) < kNoticeSlots) {
        auto slot = std::make_unique<NOTICE_SLOT>();
        Fill(*slot, utf8, item.nID);
        m_slots.insert(m_slots.begin() + m_cursor, std::move(slot));
        return;
    }
    if (m_slots[static_cast<size_t>(m_cursor)]->active != 0)
        m_cursor = m_cursor == 0 ? kNoticeSlots - 1 : m_cursor - 1;
    Fill(*m_slots[static_cast<size_t>(m_cursor)], utf8, item.nID);
}

const NOTICE_SLOT* CAlarmNoticeQueue::Next()
{
    const int count = static_cast<int>(m_slots.size());
    int remaining = count;
    while (remaining > 0 && m_slots[static_cast<size_t>(m_cursor)]->active == 0) {
        m_cursor = (m_cursor + 1) % count;
        --remaining;
    }
    if (remaining == 0)
        return nullptr;
    NOTICE_SLOT* slot = m_slots[static_cast<size_t>(m_cursor)].get();
    ALARM_NOTICE_ITEM item;
    if (!m_lookup(slot->itemId, &item) || item.bHandled != 0 || m_clock() - item.tTime > kNoticeMaxAgeSeconds)
        slot->active = 0;
    m_cursor = (m_cursor + 1) % count;
    return slot;
}
