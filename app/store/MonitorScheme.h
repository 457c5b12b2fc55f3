#pragma once
// "MonitorScheme.xml": one user's tour plans (tasks) and day schedules (projects).
#include "app/store/MonitorProject.h"
#include "app/store/MonitorTask.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class TiXmlDocument;

class XMLMonitorScheme {
public:
    virtual ~XMLMonitorScheme() = default;

    // 0, -101 (null path), -102 (not loaded: the store stays), -201, -202 (what was read before
    // stays). The path is remembered for SaveFile in every case but the first.
    int LoadFile(const char* path);
    // 0, -101 (no path remembered), -102.
    int SaveFile();
    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc);
    // The message of the most recent failed load, read or save.
    const std::string& GetLastError() const { return m_lastError; }

    XMLTask* FirstTask();
    XMLTask* NextTask();
    bool HasTask(const char* name) const;
    XMLTask* FindTask(const char* name) const;
    XMLTask* FindTaskById(int32_t id) const;
    int NewTaskId();
    XMLTask* AddTask(const char* name, int32_t windowCount);
    // Gives the task a new id and takes ownership; -1 for null.
    int AddTaskObject(XMLTask* task);
    // Takes a task back under the id it had (undoing a removal whose file write failed); -1 for
    // null or an id in use.
    int RestoreTaskObject(XMLTask* task);
    int RemoveTask(const char* name);
    int RemoveTaskById(int32_t id);
    void RemoveTaskFromProjects(int32_t taskId);
    void ClearTasks();
    int32_t GetIdCreator() const { return m_idCreator; }

    XMLProject* FirstProject();
    XMLProject* NextProject();
    bool HasProject(const char* name) const;
    XMLProject* FindProject(const char* name) const;
    XMLProject* AddProject(const char* name);
    int AddProjectObject(XMLProject* project);
    int RemoveProject(const char* name);
    void ClearProjects();

private:
    using TaskList = std::list<std::unique_ptr<XMLTask>>;
    using ProjectList = std::list<std::unique_ptr<XMLProject>>;

    int Fail(int result, const std::string& message);
    void RemoveTaskAt(TaskList::iterator it);

    std::string m_path;
    ProjectList m_projects;
    ProjectList::iterator m_projectCursor = m_projects.end();
    TaskList m_tasks;
    TaskList::iterator m_taskCursor = m_tasks.end();
    int32_t m_idCreator = 0;
    std::string m_lastError;
};
