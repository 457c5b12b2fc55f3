/*
 * Runs one page of an alarm or operation log search and turns the records into display rows. Both
 * searches check their input first, then lend the database a result buffer of kSearchLimit
 * entries, and ask for the page and the total with the same query. A failed check gives count -1,
 * an empty page a count below 1, each with a message key for the caller to show. PageLine then
 * works from the finished result alone, and UserComboEntries decides separately whose logs can be
 * chosen. Nothing is kept between calls.
 */
#include "app/alarm/AlarmLogSearch.h"

#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmTexts.h"
#include "app/core/records/AppRecords.h"
#include "app/store/LogDatabase.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace alarms {
namespace {

constexpr char kSelectDevice[] = "Tip.Please select one device!";
constexpr char kSelectType[] = "Tip.Please select the search alarm type!";
constexpr char kTimeWrong[] = "Tip.Please make sure the search time is right!";
constexpr char kNoLog[] = "Tip.No log info!";
constexpr char kNoUser[] = "Tip.Can't find the user!";

// Page 2 starts at match 2 * kSearchLimit; a negative page is treated as the first.
int FirstOfPage(int page)
{
    return std::max(page, 0) * kSearchLimit;
}

SEARCH_RESULT Refused(const char* key)
{
    SEARCH_RESULT result;
    result.count = -1;
    result.messageKey = QLatin1String(key);
    return result;
}

}  // namespace

// The checks run in the order device, type, time, and only the first failure is reported. The time
// span must not be empty: equal start and end are refused too.
SEARCH_RESULT SearchAlarms(CLogDatabase& db, const ALARM_SEARCH_INPUT& input, const DeviceNameOf& nameOf)
{
    if (!input.devId)
        return Refused(kSelectDevice);
    if (!input.type)
        return Refused(kSelectType);
    if (input.from >= input.to)
        return Refused(kTimeWrong);
    std::vector<ALARM_NOTICE_ITEM> buffer(static_cast<size_t>(kSearchLimit));
    ALARM_LOG_QUERY query;
    query.strUserName = input.user;
    query.nDevID = *input.devId;
    query.nChannel = input.channel;
    query.nAlarmType = *input.type;
    query.tFrom = input.from;
    query.tTo = input.to;
    query.nLimit = kSearchLimit;
    query.nOffset = FirstOfPage(input.page);
    // The query only borrows this memory, so the buffer has to outlive the calls and hold at least
    // nLimit entries.
    query.pResult = buffer.data();
    SEARCH_RESULT result;
    result.count = db.QueryAlarms(query);
    // Keeps the total from falling below the number of records just read, should the separate
    // count come back smaller.
    result.total = std::max(db.CountAlarms(query), result.count);
    result.first = query.nOffset;
    if (result.count < 1) {
        result.messageKey = QLatin1String(kNoLog);
        return result;
    }
    for (int n = 0; n < result.count; ++n) {
        const ALARM_NOTICE_ITEM& found = buffer[static_cast<size_t>(n)];
        const std::optional<QString> name = nameOf(found.nDevID);
        // Records of a device that no longer exists get no row but stay in count, so rows can be
        // shorter than count. The page numbers still follow the database offsets.
        if (!name)
            continue;
        result.rows.append(SEARCH_ROW{DateAndTime(found.tTime),
                                      SearchRowText(*input.type, found.byChannel, *name, input.typeText), true});
    }
    return result;
}

SEARCH_RESULT SearchOperations(CLogDatabase& db, const QString& user, int64_t from, int64_t to, int page)
{
    if (from >= to)
        return Refused(kTimeWrong);
    std::vector<ALARM_NOTICE_ITEM> notices(static_cast<size_t>(kSearchLimit));
    std::vector<OPERATE_LOG_ITEM> buffer(static_cast<size_t>(kSearchLimit));
    // Each operation record points to a notice that holds its time. The pointers are set before
    // the query, and notices must not be resized afterwards or they would dangle.
    for (size_t n = 0; n < buffer.size(); ++n)
        buffer[n].pNotice = &notices[n];
    OPERATE_LOG_QUERY query;
    query.strUserName = user;
    query.tFrom = from;
    query.tTo = to;
    query.pResult = buffer.data();
    query.nLimit = kSearchLimit;
    query.nOffset = FirstOfPage(page);
    SEARCH_RESULT result;
    result.count = db.QueryOperations(query);
    result.total = std::max(db.CountOperations(query), result.count);
    result.first = query.nOffset;
    if (result.count < 1) {
        result.messageKey = QLatin1String(kNoLog);
        return result;
    }
    for (int n = 0; n < result.count; ++n) {
        const OPERATE_LOG_ITEM& found = buffer[static_cast<size_t>(n)];
        result.rows.append(SEARCH_ROW{DateAndTime(found.pNotice->tTime), QString::fromUtf8(found.szDescription), false});
    }
    return result;
}

// With first 40, count 20 and total 75 the text reads 41-60 of 75; newer is true as 40 > 0, and
// older as 60 < 75. An empty or refused result gives no text and turns both directions off.
PAGE_LINE PageLine(const SEARCH_RESULT& result, const QString& span)
{
    PAGE_LINE line;
    if (result.count < 1)
        return line;
    line.text = span.arg(result.first + 1).arg(result.first + result.count).arg(result.total);
    line.newer = result.first > 0;
    line.older = result.first + result.count < result.total;
    return line;
}

USER_COMBO UserComboEntries(bool userRootExists, const QString& currentUser, const QString& admin,
                            const QStringList& listedUsers)
{
    USER_COMBO combo;
    if (!userRootExists) {
        combo.messageKey = QLatin1String(kNoUser);
        return combo;
    }
    // Names are compared without regard to case. For anyone but the administrator the combo stays
    // hidden, and no message is set because this is a normal outcome.
    if (currentUser.toLower() != admin.toLower())
        return combo;
    combo.visible = true;
    combo.names << admin;
    for (const QString& name : listedUsers) {
        // The administrator already heads the list, so a listed "Admin" is skipped when admin is
        // "admin".
        if (name.toLower() != admin.toLower())
            combo.names << name;
    }
    return combo;
}

}  // namespace alarms
