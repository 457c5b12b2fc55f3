#pragma once
// "backupPeriod.xml": the weekly recording plan of the backup program, up to six periods per day.
// The backup program reads this file, so its form stays exactly as written here.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

class TiXmlDocument;

class CXmlBackupPeriod {
public:
    CXmlBackupPeriod(int32_t index, int32_t status, int32_t startTime, int32_t endTime)
        : index(index), Status(status), StartTime(startTime), EndTime(endTime)
    {
    }
    virtual ~CXmlBackupPeriod() = default;

    int32_t index;  // number of the period within its day; not stored in the file
    int32_t Status;
    int32_t StartTime;  // seconds since midnight, 0 to 86400
    int32_t EndTime;
};

// Period kind written by the recording-plan page.
inline constexpr int32_t kBackupPeriodStatus = 2;

class CXmlBackupWeek {
public:
    explicit CXmlBackupWeek(int32_t weekNo) : WeekNo(weekNo) {}
    virtual ~CXmlBackupWeek() = default;

    CXmlBackupPeriod* AddPeriod(int32_t index, int32_t status, int32_t startTime, int32_t endTime);
    CXmlBackupPeriod* FindPeriod(int32_t index) const;
    CXmlBackupPeriod* FirstPeriod();
    CXmlBackupPeriod* NextPeriod();
    void ClearPeriods();

    int32_t WeekNo;  // 0 Sunday ... 6 Saturday

private:
    using PeriodList = std::list<std::unique_ptr<CXmlBackupPeriod>>;
    PeriodList m_periods;
    PeriodList::iterator m_cursor = m_periods.end();
};

class CXmlBackupPeriodTimeManager {
public:
    virtual ~CXmlBackupPeriodTimeManager() = default;

    // 0, -101 (null path), -102 (not loaded: the weeks stay), -201.
    int LoadFile(const char* path);
    // 0, -101 (no path remembered), -102.
    int SaveFile() const;
    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc) const;

    CXmlBackupWeek* AddWeek(int32_t weekNo);
    CXmlBackupWeek* FindWeek(int32_t weekNo) const;
    void ClearWeeks();

private:
    std::string m_path;
    std::list<std::unique_ptr<CXmlBackupWeek>> m_weeks;
};
