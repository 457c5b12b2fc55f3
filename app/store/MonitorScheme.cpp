/*
 * Turns a scheme file into lists of tasks and projects and writes them back. LoadFile parses the
 * document, empties both lists and lets ReadXml fill them; SaveFile builds a new document through
 * WriteXml and stores it under the path LoadFile remembered, so a load call has to come first.
 * Projects refer to tasks by id alone, which is why removing a task also removes its entries from
 * every project. Failures of load, read and save pass through Fail, which keeps the message for
 * GetLastError. Each list has one cursor for its First and Next calls.
 */
#include "app/store/MonitorScheme.h"

#include "app/core/util/FixedText.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"

#include <algorithm>
#include <cstring>
#include <tinyxml.h>

namespace {

// Names compare whole, byte for byte; a name longer than the field never matches.
bool SameName(const char (&field)[store::kSchemeNameSize], const char* name)
{
    return name != nullptr && FixedTextString(field) == name;
}

// Reads required numbers in order; the name of the first missing one, or null.
const char* ReadRequired(const TiXmlElement* element, std::initializer_list<std::pair<const char*, int32_t*>> fields)
{
    for (const auto& [name, slot] : fields) {
        if (!store::ReadNumber(element, name, *slot))
            return name;
    }
    return nullptr;
}

}  // namespace

int XMLMonitorScheme::Fail(int result, const std::string& message)
{
    m_lastError = message.substr(0, 1023);
    return result;
}

int XMLMonitorScheme::LoadFile(const char* path)
{
    if (path == nullptr)
        return Fail(store::kNoPath, "Invalid Param");
    // Set before the file is opened: after a failed load SaveFile still has a path and writes the
    // store there as it stands.
    m_path = path;
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, Fail(store::kFileError, "Load File Failed"));
    // Reached only with a parsed document, so a file that can't be loaded leaves the former tasks
    // and projects in place. ReadXml only adds, so without the clearing a second load would double
    // them.
    ClearProjects();
    ClearTasks();
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int XMLMonitorScheme::SaveFile()
{
    if (m_path.empty())
        return Fail(store::kNoPath, "Invalid Param");
    TiXmlDocument doc;
    WriteXml(doc);
    if (!store::SaveDocument(doc, m_path.c_str()))
        return Fail(store::kFileError, "Save File Failed");
    return store::kOk;
}

// Adds the document's tasks and projects to what the store holds. It stops at the first missing
// attribute and keeps what was read up to there, including a half-read task or project.
int XMLMonitorScheme::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("MonitorScheme");
    if (root == nullptr)
        return Fail(store::kNoRoot, "Not Found Root Node");
    const char* missing = nullptr;
    int32_t highestId = 0;
    if (const TiXmlElement* tasks = root->FirstChildElement("Tasks")) {
        if ((missing = ReadRequired(tasks, {{"idCreator", &m_idCreator}})) != nullptr)
            return Fail(store::kNoAttribute, std::string("Not Found Attribute=[") + missing + "]");
        // A missing attribute of a task, window or channel leaves its name in missing, and the
        // loop conditions then end the outer loops too, down to the shared error return.
        for (const TiXmlElement* element = tasks->FirstChildElement("Task"); element != nullptr && !missing;
             element = element->NextSiblingElement("Task")) {
            int32_t id = 0, windows = 0;
            if ((missing = ReadRequired(element, {{"id", &id}, {"windows", &windows}})) != nullptr)
                break;
            const char* name = element->Attribute("name");
            if (name == nullptr) {
                missing = "name";
                break;
            }
            auto* task = new XMLTask(id, name, windows);
            // The list owns the task before its windows are read; a later break can't leak it, but
            // it stays in the store with the windows read so far.
            m_tasks.emplace_back(task);
            // The constructor has already stored the count. With windows=100 this call is refused:
            // the task keeps the count 100 but has no window, so its Window elements are dropped
            // below and a save writes 100 back.
            task->InitWindows(windows);
            highestId = std::max(highestId, id);
            for (const TiXmlElement* wnd = element->FirstChildElement("Window"); wnd != nullptr && !missing;
                 wnd = wnd->NextSiblingElement("Window")) {
                // wndNO counts from 1 and slots from 0: wndNO 1 goes to slot 0, and with windows=4
                // a wndNO of 5 finds slot 4 empty. Two Window elements with the same number add
                // their channels to one window.
                int32_t wndNo = 0;
                if ((missing = ReadRequired(wnd, {{"wndNO", &wndNo}})) != nullptr)
                    break;
                // A window outside the task's slots is dropped with its channels.
                XMLWindow* window = wndNo > 0 ? task->GetWindow(wndNo - 1) : nullptr;
                if (window == nullptr)
                    continue;
                for (const TiXmlElement* ch = wnd->FirstChildElement("Channel"); ch != nullptr;
                     ch = ch->NextSiblingElement("Channel")) {
                    int32_t cid = 0, no = 0, sub = 0, span = 0, preset = 0;
                    if ((missing = ReadRequired(ch, {{"id", &cid}, {"no", &no}, {"subStream", &sub},
                                                     {"timeSpan", &span}, {"presetPos", &preset}})) != nullptr)
                        break;
                    window->AddChannel(cid, no, sub, span, preset);
                }
            }
        }
    }
    // Ids already in the file are never handed out again, whatever the stored counter says.
    m_idCreator = std::max(m_idCreator, highestId);
    // Tested only after the counter was raised, so the tasks kept from a broken file hold no id
    // that NewTaskId would give again. A stored counter of 5 with task ids up to 9 becomes 9, and
    // the next new task gets 10.
    if (missing != nullptr)
        return Fail(store::kNoAttribute, std::string("Not Found Attribute=[") + missing + "]");

    if (const TiXmlElement* projects = root->FirstChildElement("Projects")) {
        for (const TiXmlElement* element = projects->FirstChildElement("Project"); element != nullptr;
             element = element->NextSiblingElement("Project")) {
            const char* name = element->Attribute("name");
            if (name == nullptr)
                return Fail(store::kNoAttribute, "Not Found Attribute=[name]");
            XMLProject* project = AddProject(name);
            for (const TiXmlElement* item = element->FirstChildElement("ITask"); item != nullptr;
                 item = item->NextSiblingElement("ITask")) {
                int32_t taskId = 0, begin = 0, end = 0;
                if ((missing = ReadRequired(item, {{"id", &taskId}, {"beginTime", &begin}})) != nullptr)
                    return Fail(store::kNoAttribute, std::string("Not Found Attribute=[") + missing + "]");
                // endTime is optional: the result is ignored, and an entry without it is still
                // added.
                store::ReadNumber(item, "endTime", end);
                project->AddItemTask(taskId, begin, end);
            }
        }
    }
    return store::kOk;
}

// Moves the list cursors of the windows and the cursors of the projects, so a save in the middle
// of such a walk ends that walk. The tour position of a window has its own cursor and stays.
int XMLMonitorScheme::WriteXml(TiXmlDocument& doc)
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("MonitorScheme");
    doc.LinkEndChild(root);
    // Without tasks the whole section is left out, the id counter with it; after a load of such a
    // file numbering starts at 1.
    if (!m_tasks.empty()) {
        auto* tasks = new TiXmlElement("Tasks");
        store::SetSigned(tasks, "idCreator", m_idCreator);
        for (const auto& task : m_tasks) {
            auto* element = new TiXmlElement("Task");
            store::SetSigned(element, "id", task->GetID());
            element->SetAttribute("name", FixedTextString(task->name).c_str());
            store::SetSigned(element, "windows", task->windowCount);
            for (int32_t slot = 0; slot < task->windowCount && slot < store::kMaxTaskWindows; ++slot) {
                XMLWindow* window = task->GetWindow(slot);
                if (window == nullptr)
                    continue;
                auto* wnd = new TiXmlElement("Window");
                store::SetSigned(wnd, "wndNO", slot + 1);
                for (XMLChannel* channel = window->FirstChannel(); channel != nullptr;
                     channel = window->NextChannel()) {
                    auto* ch = new TiXmlElement("Channel");
                    store::SetSigned(ch, "id", channel->id);
                    store::SetSigned(ch, "no", channel->no);
                    store::SetSigned(ch, "subStream", channel->subStream);
                    store::SetSigned(ch, "timeSpan", channel->timeSpan);
                    store::SetSigned(ch, "presetPos", channel->presetPos);
                    wnd->LinkEndChild(ch);
                }
                element->LinkEndChild(wnd);
            }
            tasks->LinkEndChild(element);
        }
        root->LinkEndChild(tasks);
    }
    if (!m_projects.empty()) {
        auto* projects = new TiXmlElement("Projects");
        for (const auto& project : m_projects) {
            auto* element = new TiXmlElement("Project");
            element->SetAttribute("name", FixedTextString(project->name).c_str());
            for (XMLItemTask* item = project->FirstItemTask(); item != nullptr; item = project->NextItemTask()) {
                auto* child = new TiXmlElement("ITask");
                store::SetSigned(child, "id", item->taskId);
                store::SetUnsigned(child, "beginTime", static_cast<uint32_t>(item->beginTime));
                store::SetUnsigned(child, "endTime", static_cast<uint32_t>(item->endTime));
                element->LinkEndChild(child);
            }
            projects->LinkEndChild(element);
        }
        root->LinkEndChild(projects);
    }
    return store::kOk;
}

XMLTask* XMLMonitorScheme::FirstTask()
{
    m_taskCursor = m_tasks.begin();
    return m_taskCursor == m_tasks.end() ? nullptr : m_taskCursor->get();
}

XMLTask* XMLMonitorScheme::NextTask()
{
    if (m_taskCursor == m_tasks.end() || ++m_taskCursor == m_tasks.end())
        return nullptr;
    return m_taskCursor->get();
}

bool XMLMonitorScheme::HasTask(const char* name) const
{
    return FindTask(name) != nullptr;
}

XMLTask* XMLMonitorScheme::FindTask(const char* name) const
{
    for (const auto& task : m_tasks) {
        if (SameName(task->name, name))
            return task.get();
    }
    return nullptr;
}

XMLTask* XMLMonitorScheme::FindTaskById(int32_t id) const
{
    for (const auto& task : m_tasks) {
        if (task->GetID() == id)
            return task.get();
    }
    return nullptr;
}

// The counter only grows while tasks come and go, so a removed task's id isn't given out again
// until ClearTasks resets it.
int XMLMonitorScheme::NewTaskId()
{
    return ++m_idCreator;
}

// The task gets the count but no windows; they appear with InitWindows or SetWindow. A null name
// is refused before an id is used up.
XMLTask* XMLMonitorScheme::AddTask(const char* name, int32_t windowCount)
{
    if (name == nullptr)
        return nullptr;
    m_tasks.push_back(std::make_unique<XMLTask>(NewTaskId(), name, windowCount));
    return m_tasks.back().get();
}

int XMLMonitorScheme::AddTaskObject(XMLTask* task)
{
    if (task == nullptr)
        return store::kRefused;
    task->SetID(NewTaskId());
    m_tasks.emplace_back(task);
    return store::kOk;
}

// The task goes to the end of the list, and the project entries that RemoveTaskAt dropped don't
// return with it. On a refusal the caller still owns the task.
int XMLMonitorScheme::RestoreTaskObject(XMLTask* task)
{
    if (task == nullptr || FindTaskById(task->GetID()) != nullptr)
        return store::kRefused;
    m_tasks.emplace_back(task);
    return store::kOk;
}

// Erases the iterator's node, so both callers return at once instead of stepping their loop on.
// The id is taken first, since the iterator can't be read after the erase.
void XMLMonitorScheme::RemoveTaskAt(TaskList::iterator it)
{
    const int32_t id = (*it)->GetID();
    if (m_taskCursor == it)
        m_taskCursor = m_tasks.end();
    std::unique_ptr<XMLTask> task = std::move(*it);
    m_tasks.erase(it);
    RemoveTaskFromProjects(id);
}

int XMLMonitorScheme::RemoveTask(const char* name)
{
    if (name == nullptr)
        return store::kOk;
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (SameName((*it)->name, name)) {
            RemoveTaskAt(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

int XMLMonitorScheme::RemoveTaskById(int32_t id)
{
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if ((*it)->GetID() == id) {
            RemoveTaskAt(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

void XMLMonitorScheme::RemoveTaskFromProjects(int32_t taskId)
{
    for (auto& project : m_projects)
        project->RemoveItemTasksOf(taskId);
}

// Entries in the projects are left alone. As the counter restarts, new tasks take the ids 1, 2 and
// so on, which such entries may still hold; LoadFile empties the projects as well, so none remain
// there.
void XMLMonitorScheme::ClearTasks()
{
    m_tasks.clear();
    m_taskCursor = m_tasks.end();
    m_idCreator = 0;
}

XMLProject* XMLMonitorScheme::FirstProject()
{
    m_projectCursor = m_projects.begin();
    return m_projectCursor == m_projects.end() ? nullptr : m_projectCursor->get();
}

XMLProject* XMLMonitorScheme::NextProject()
{
    if (m_projectCursor == m_projects.end() || ++m_projectCursor == m_projects.end())
        return nullptr;
    return m_projectCursor->get();
}

bool XMLMonitorScheme::HasProject(const char* name) const
{
    return FindProject(name) != nullptr;
}

XMLProject* XMLMonitorScheme::FindProject(const char* name) const
{
    for (const auto& project : m_projects) {
        if (SameName(project->name, name))
            return project.get();
    }
    return nullptr;
}

XMLProject* XMLMonitorScheme::AddProject(const char* name)
{
    if (name == nullptr)
        return nullptr;
    m_projects.push_back(std::make_unique<XMLProject>(name));
    return m_projects.back().get();
}

int XMLMonitorScheme::AddProjectObject(XMLProject* project)
{
    if (project == nullptr)
        return store::kRefused;
    m_projects.emplace_back(project);
    return store::kOk;
}

// Gives kOk whether or not a project had the name, so the result only tells a null name apart.
int XMLMonitorScheme::RemoveProject(const char* name)
{
    if (name == nullptr)
        return store::kRefused;
    for (auto it = m_projects.begin(); it != m_projects.end(); ++it) {
        if (SameName((*it)->name, name)) {
            if (m_projectCursor == it)
                m_projectCursor = m_projects.end();
            m_projects.erase(it);
            break;
        }
    }
    return store::kOk;
}

void XMLMonitorScheme::ClearProjects()
{
    m_projects.clear();
    m_projectCursor = m_projects.end();
}
