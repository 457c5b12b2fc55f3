#pragma once
// The notice bar's rotation: at most five notices, the newest rolls next, and a notice drops out
// once its event is handled, its item has gone back to the pool, or it is over 120 s old. The
// item and the clock come through seams, so the rules run without a pool or real time.
#include "app/alarm/AlarmConstants.h"
#include "app/core/records/AppRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct NOTICE_SLOT {
    char text[alarms::kNoticeTextSize] = {};  // UTF-8, terminated
    int32_t itemId = 0;
    uint8_t active = 0;
};

// A notice to store: a copy of its item, and the text an operator event came with.
struct NOTICE_ARRIVAL {
    ALARM_NOTICE_ITEM item;
    QString text;
};

class CAlarmNoticeQueue {
public:
    // A copy of the item with this id; false when the pool no longer has it.
    using ItemLookup = std::function<bool(int id, ALARM_NOTICE_ITEM* out)>;
    using TextBuilder = std::function<QString(const ALARM_NOTICE_ITEM& item)>;
    using Clock = std::function<int64_t()>;

    CAlarmNoticeQueue(ItemLookup lookup, TextBuilder builder, Clock clock);

    // Stores a notice; any kind but an operator event gets the text built from its item.
    void Add(const ALARM_NOTICE_ITEM& item, const QString& text);
    // Stores notices in order, as many calls of Add would; only the texts of the notices still
    // stored at the end are built.
    void Add(const std::vector<NOTICE_ARRIVAL>& arrivals);
    // The slot whose text rolls next, or null when none is active. A slot found stale is
    // returned this once more, inactive.
    const NOTICE_SLOT* Next();

    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    int Cursor() const { return m_cursor; }
    const NOTICE_SLOT& Slot(int index) const { return *m_slots[static_cast<size_t>(index)]; }

private:
    // The slot the next notice goes into, made active.
    NOTICE_SLOT* TakeSlot();
    static void Fill(NOTICE_SLOT& slot, const QByteArray& text, int32_t id);

    ItemLookup m_lookup;
    TextBuilder m_builder;
    Clock m_clock;
    std::vector<std::unique_ptr<NOTICE_SLOT>> m_slots;
    int m_cursor = 0;
};
