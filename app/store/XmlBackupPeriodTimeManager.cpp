/*
 * Keeps a backup plan as weeks that own their periods and moves it to and from an XML file.
 * LoadFile remembers the path and replaces the weeks once the document has parsed; SaveFile writes
 * the present weeks to that path. Periods are walked with a cursor stored in each week, which
 * WriteXml uses too. Pointers handed out stay owned by the lists.
 */
#include "app/store/XmlBackupPeriodTimeManager.h"

#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"

#include <tinyxml.h>

namespace {

int32_t OptionalNumber(const TiXmlElement* element, const char* name)
{
    // The starting 0 is what a missing attribute yields, so a Period without StartTime starts at 0
    // and does not fail the load.
    int32_t value = 0;
    store::ReadNumber(element, name, value);
    return value;
}

}  // namespace

CXmlBackupPeriod* CXmlBackupWeek::AddPeriod(int32_t index, int32_t status, int32_t startTime, int32_t endTime)
{
    m_periods.push_back(std::make_unique<CXmlBackupPeriod>(index, status, startTime, endTime));
    return m_periods.back().get();
}

// Returns the first match, since AddPeriod accepts an index that is already taken.
CXmlBackupPeriod* CXmlBackupWeek::FindPeriod(int32_t index) const
{
    for (const auto& period : m_periods) {
        if (period->index == index)
            return period.get();
    }
    return nullptr;
}

CXmlBackupPeriod* CXmlBackupWeek::FirstPeriod()
{
    m_cursor = m_periods.begin();
    return m_cursor == m_periods.end() ? nullptr : m_cursor->get();
}

CXmlBackupPeriod* CXmlBackupWeek::NextPeriod()
{
    if (m_cursor == m_periods.end() || ++m_cursor == m_periods.end())
        return nullptr;
    return m_cursor->get();
}

void CXmlBackupWeek::ClearPeriods()
{
    m_periods.clear();
    // Clearing invalidates a cursor that stood on a period; at the end position NextPeriod returns
    // null until FirstPeriod is called.
    m_cursor = m_periods.end();
}

int CXmlBackupPeriodTimeManager::LoadFile(const char* path)
{
    if (path == nullptr)
        return store::kNoPath;
    m_path = path;
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, store::kFileError);
    ClearWeeks();
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int CXmlBackupPeriodTimeManager::SaveFile() const
{
    if (m_path.empty())
        return store::kNoPath;
    TiXmlDocument doc;
    WriteXml(doc);
    return store::SaveDocument(doc, m_path.c_str()) ? store::kOk : store::kFileError;
}

int CXmlBackupPeriodTimeManager::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("BackupManager");
    if (root == nullptr)
        return store::kNoRoot;
    // CXmlBackUpManager uses the same root name, so the root alone does not show that a plan is
    // present. A document without Weeks counts as an empty plan, not as an error.
    const TiXmlElement* weeks = root->FirstChildElement("Weeks");
    if (weeks == nullptr)
        return store::kOk;
    for (const TiXmlElement* element = weeks->FirstChildElement("Week"); element != nullptr;
         element = element->NextSiblingElement("Week")) {
        CXmlBackupWeek* week = AddWeek(OptionalNumber(element, "WeekNo"));
        // The index is not in the file, so it is counted anew for each Week from the order of its
        // Period elements. Periods added with indexes 3 and 1 are written in that order and come
        // back as 0 and 1.
        int32_t index = 0;
        for (const TiXmlElement* period = element->FirstChildElement("Period"); period != nullptr;
             period = period->NextSiblingElement("Period"))
            week->AddPeriod(index++, OptionalNumber(period, "Status"), OptionalNumber(period, "StartTime"),
                            OptionalNumber(period, "EndTime"));
    }
    return store::kOk;
}

int CXmlBackupPeriodTimeManager::WriteXml(TiXmlDocument& doc) const
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("BackupManager");
    doc.LinkEndChild(root);
    if (m_weeks.empty())
        return store::kOk;
    auto* weeks = new TiXmlElement("Weeks");
    for (const auto& week : m_weeks) {
        auto* element = new TiXmlElement("Week");
        store::SetSigned(element, "WeekNo", week->WeekNo);
        // This moves the week's own cursor although the method is const. A caller's walk over the
        // same periods must start again with FirstPeriod after a save.
        for (CXmlBackupPeriod* period = week->FirstPeriod(); period != nullptr; period = week->NextPeriod()) {
            auto* child = new TiXmlElement("Period");
            store::SetSigned(child, "Status", period->Status);
            store::SetSigned(child, "StartTime", period->StartTime);
            store::SetSigned(child, "EndTime", period->EndTime);
            element->LinkEndChild(child);
        }
        weeks->LinkEndChild(element);
    }
    root->LinkEndChild(weeks);
    return store::kOk;
}

CXmlBackupWeek* CXmlBackupPeriodTimeManager::AddWeek(int32_t weekNo)
{
    m_weeks.push_back(std::make_unique<CXmlBackupWeek>(weekNo));
    return m_weeks.back().get();
}

CXmlBackupWeek* CXmlBackupPeriodTimeManager::FindWeek(int32_t weekNo) const
{
    for (const auto& week : m_weeks) {
        if (week->WeekNo == weekNo)
            return week.get();
    }
    return nullptr;
}

void CXmlBackupPeriodTimeManager::ClearWeeks()
{
    // Destroys the periods along with their weeks, so pointers from AddWeek, FindWeek and the
    // period methods must not be used afterwards.
    m_weeks.clear();
}
