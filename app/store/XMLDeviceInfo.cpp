/*
 * Keeps groups, devices and video channels in one TinyXML document, edits them in memory and
 * writes them back to a file. Readers walk a list with a First and Next pair or look an entry up
 * by its numbers; once m_bInfoChange is set, the thread in run saves the document after a delay,
 * or at its next check after SaveSoon. m_mutex guards the document, path, cursors and flags and is
 * not recursive, so methods ending in Locked and helpers such as EnsureDocument and FindOrgBelow
 * expect the caller to hold it. Groups and devices draw their ids from one counter, m_nextId,
 * whose next value is stored in the file.
 */
#include "app/store/XMLDeviceInfo.h"

#include "app/core/util/DebugPrint.h"
#include "app/core/util/PasswordCodec.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// These names are the file format, so changing one makes existing files unreadable. The three
// lists and GlobalID sit side by side at the top level; Org elements nest inside each other, while
// Device and Video lists are flat.
const char* const kGlobalId = "GlobalID";
const char* const kOrgInfo = "OrgInfo";
const char* const kOrg = "Org";
const char* const kDeviceInfo = "DeviceInfo";
const char* const kDevice = "Device";
const char* const kDeviceId = "ID";
const char* const kVideoChannelInfo = "VideoChannelInfo";
const char* const kVideo = "Video";

// One tick counter for every saver of the process.
std::atomic<int> g_saveTicks{0};

// A missing attribute gives an empty text, so the field never keeps what it held before.
void ReadText(const TiXmlElement* element, const char* name, char* field, size_t size)
{
    const char* text = element->Attribute(name);
    CopyFixedText(field, size, text != nullptr ? text : "");
}

// Setting an attribute replaces one of the same name, so this serves new elements and updates
// alike.
void WriteOrg(TiXmlElement* element, const ORG_INFO& org)
{
    store::SetUnsigned(element, "ID", static_cast<uint32_t>(org.ID));
    store::SetUnsigned(element, "OrgID", static_cast<uint32_t>(org.OrgID));
    element->SetAttribute("OrgName", org.OrgName);
    store::SetSigned(element, "OrgType", org.OrgType);
}

}  // namespace

XMLDeviceInfo::XMLDeviceInfo() = default;

// The thread uses the mutexes and the document, so it has to end before the members are destroyed.
// Stopping writes nothing: changes still pending need a saveFile beforehand.
XMLDeviceInfo::~XMLDeviceInfo()
{
    Stop();
}

// An existing document is left as it is, even an empty one. AddDevice and AddVideo ask for the
// GlobalID element so that a new file carries the counter from the start.
void XMLDeviceInfo::EnsureDocument(bool withGlobalId)
{
    if (m_doc)
        return;
    m_doc = std::make_unique<TiXmlDocument>();
    store::StartDocument(*m_doc);
    if (withGlobalId) {
        auto* global = new TiXmlElement(kGlobalId);
        store::SetSigned(global, "ID", m_nextId);
        // LinkEndChild takes ownership, so elements made with new are freed by the document and
        // must not be deleted elsewhere.
        m_doc->LinkEndChild(global);
    }
}

TiXmlElement* XMLDeviceInfo::ListElement(const char* name) const
{
    return m_doc ? m_doc->FirstChildElement(name) : nullptr;
}

// Replaces the document with the file's content. The stored GlobalID is not applied here;
// GetGlobalId does that, so it belongs after a load.
int XMLDeviceInfo::LoadFile(const char* path)
{
    if (path == nullptr || *path == '\0' || std::strlen(path) > kDeviceFilePathMax)
        return store::kNoPath;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The path is kept even when loading fails, so later saves still go to this file.
    m_path = path;
    if (!m_doc)
        m_doc = std::make_unique<TiXmlDocument>();
    // Loading frees the old elements, so cursors into them are dropped first.
    m_deviceCursor = nullptr;
    m_orgCursor = nullptr;
    if (!store::LoadDocument(*m_doc, m_path.c_str())) {
        // What was parsed before the error is dropped; the file itself is kept as "<name>.bad".
        m_doc->Clear();
        return store::KeepBrokenFile(m_path.c_str(), store::kFileError);
    }
    // Ids stop at the largest int: a file that holds it leaves no id to give out after it.
    const int highest = HighestIdInFile();
    // With 7 as the highest id in the file, m_minNextId becomes 8, and an m_nextId already at 20
    // stays 20. At INT32_MAX the counter stands still and AddOrg and AddDevice refuse to give out
    // an id.
    m_minNextId = highest < INT32_MAX ? highest + 1 : INT32_MAX;
    m_nextId = std::max(m_nextId, m_minNextId);
    return store::kOk;
}

// Groups and devices share one range of ids, so both lists are searched. Video entries are left
// out because their ID repeats a device's. Without any readable id the result is 0, which makes 1
// the first free id.
int XMLDeviceInfo::HighestIdInFile() const
{
    int highest = 0;
    // Groups anywhere in the tree.
    QList<const TiXmlElement*> pending;
    if (const TiXmlElement* orgs = ListElement(kOrgInfo))
        pending.append(orgs);
    while (!pending.isEmpty()) {
        const TiXmlElement* parent = pending.takeLast();
        for (const TiXmlElement* org = parent->FirstChildElement(kOrg); org != nullptr;
             org = org->NextSiblingElement(kOrg)) {
            int32_t id = 0;
            if (store::ReadNumber(org, "ID", id))
                highest = std::max(highest, id);
            // Queued even when its own id is unreadable, so that ids of the groups inside it still
            // count.
            pending.append(org);
        }
    }
    if (const TiXmlElement* devices = ListElement(kDeviceInfo)) {
        for (const TiXmlElement* device = devices->FirstChildElement(kDevice); device != nullptr;
             device = device->NextSiblingElement(kDevice)) {
            int32_t id = 0;
            if (store::ReadNumber(device, "ID", id))
                highest = std::max(highest, id);
        }
    }
    return highest;
}

int XMLDeviceInfo::SaveLocked()
{
    if (m_path.empty() || !m_doc)
        return store::kNoPath;
    // Only a change replaces a file that did not load; a save without one (the close's) leaves it.
    const userfile::Write intent = m_bInfoChange ? userfile::Write::OnPurpose : userfile::Write::Routine;
    // When the save fails, both flags stay set and a later check of the thread tries again.
    if (!store::SaveDocument(*m_doc, m_path.c_str(), intent))
        return store::kFileError;
    m_bInfoChange = false;
    m_saveSoon = false;
    return store::kOk;
}

int XMLDeviceInfo::saveFile()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SaveLocked();
}

// Both flags are needed: CheckSave looks at m_bInfoChange first and then skips the usual delay
// because of m_saveSoon. The thread is not woken, so the save comes with its next check.
void XMLDeviceInfo::SaveSoon()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_saveSoon = true;
    m_bInfoChange = true;
    DebugPrint("SaveSoon XMLDevinfo change the m_bInfoChange=true\n");
}

bool XMLDeviceInfo::HasUnsavedChanges()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInfoChange;
}

// Without detail mode ReadDevice fills in little more than the id and WriteDevice writes the id
// alone, so the mode has to be set before devices are read or added in full.
void XMLDeviceInfo::SetDetailMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_detailMode = on;
}

void XMLDeviceInfo::CopyFrom(XMLDeviceInfo& other)
{
    // Copying onto itself would lock the same mutex twice.
    if (&other == this)
        return;
    // scoped_lock takes both mutexes without deadlock, even when two objects copy from each other
    // at the same time.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_doc = other.m_doc ? std::make_unique<TiXmlDocument>(*other.m_doc) : nullptr;
    m_path = other.m_path;
    m_nextId = other.m_nextId;
    m_minNextId = other.m_minNextId;
    // The cursors pointed into the document just freed. The copy also starts as unchanged,
    // whatever the source has pending, and keeps its own detail mode.
    m_deviceCursor = nullptr;
    m_orgCursor = nullptr;
    m_bInfoChange = false;
    m_saveSoon = false;
}

// Only redirects later saves; the document in memory stays and nothing is loaded.
bool XMLDeviceInfo::SetPath(const char* path)
{
    if (path == nullptr || *path == '\0' || std::strlen(path) > kDeviceFilePathMax)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
    return true;
}

// The path and the id counter survive, so entries added afterwards get fresh ids. No change is
// marked here.
void XMLDeviceInfo::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_doc)
        m_doc->Clear();
    m_deviceCursor = nullptr;
    m_orgCursor = nullptr;
}

void XMLDeviceInfo::MarkChanged()
{
    m_bInfoChange = true;
    DebugPrint("XMLDevinfo change the m_bInfoChange=true\n");
}

void XMLDeviceInfo::Stop()
{
    {
        // The flag is set under the mutex of the pause. Otherwise it could change between the
        // thread's test of m_stop and its falling asleep, the wake-up would be lost, and Stop
        // would wait out the whole pause.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    wait();
    m_end.Joined();
}

// Pauses after each check except one that made a successful timed save, which is followed by
// another check at once. The pause holds m_sleepMutex, not m_mutex, so edits go on meanwhile.
void XMLDeviceInfo::run()
{
    while (!m_stop) {
        if (CheckSave() != 0) {
            // The pause between checks ends early when Stop is called.
            std::unique_lock<std::mutex> lock(m_sleepMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(kDeviceSaveCheckMs), [this] { return m_stop.load(); });
        }
    }
    m_end.Reached();
}

// Returns 0 only after a timed save that worked. Any other outcome is nonzero and makes run pause,
// which also keeps a failing save from being repeated without a break.
int XMLDeviceInfo::CheckSave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInfoChange)
        return 1;
    if (m_saveSoon) {
        g_saveTicks = 0;
        // The save itself happens in the argument of this call, so the line is more than a
        // message.
        DebugPrint("XMLDeviceInfo saveFile----%d\n", SaveLocked());
        return 1;
    }
    // Only checks that find an unsaved change count, so quick edits are gathered into one write. A
    // failed save also restarts the count and is tried again after another kDeviceSaveTicks
    // checks.
    if (++g_saveTicks >= kDeviceSaveTicks) {
        g_saveTicks = 0;
        const int result = SaveLocked();
        DebugPrint("XMLDeviceInfo saveFile----%d\n", result);
        return result;
    }
    return 1;
}

// Stops at the first missing number and leaves the fields after it as the caller had them, so the
// whole record may be relied on only after kOk in detail mode.
int XMLDeviceInfo::ReadDevice(const TiXmlElement* element, DEVICE_INFO& device) const
{
    device.RefCount = 0;
    int32_t value = 0;
    if (!store::ReadNumber(element, "ID", value))
        return store::kNoNumber;
    device.ID = value;
    if (!m_detailMode)
        return store::kOk;

    int32_t bIp = 0;
    int32_t devFac = 0;
    int32_t devType = 0;
    if (!store::ReadNumber(element, "bIp", bIp))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "Port", device.Port))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "TotalChannel", device.TotalChannel))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "DigitChannel", device.DigitChannel))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "AlarmChannel", device.AlarmChannel))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "DevFac", devFac))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "DevType", devType))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "OrgID", device.OrgID))
        return store::kNoNumber;

    // Copied only once every required number has been read.
    device.bIp = bIp;
    device.DevFac = devFac;
    device.DevType = devType;
    ReadText(element, "DevName", device.DevName, sizeof device.DevName);
    ReadText(element, "Adress", device.Adress, sizeof device.Adress);
    ReadText(element, "MAC", device.MAC, sizeof device.MAC);
    ReadText(element, "UserName", device.UserName, sizeof device.UserName);

    // A marked value is a protected password; an unmarked one is a plain password of an older file.
    const char* stored = element->Attribute("PassWord");
    QString plain;
    // A password that does not decode becomes empty, but the device still counts as read, so it
    // stays in the lists.
    if (stored != nullptr && !ReadProtectedPassword(QString::fromUtf8(stored), &plain)) {
        DebugPrint("XMLDeviceInfo: device %d has a password that does not decode\n", device.ID);
        plain.clear();
    }
    CopyFixedText(device.PassWord, plain.toUtf8().constData());
    return store::kOk;
}

// ID and OrgID are required. OrgType is optional: its result is ignored and a missing one stays 0.
int XMLDeviceInfo::ReadOrg(const TiXmlElement* element, ORG_INFO& org) const
{
    if (!store::ReadNumber(element, "ID", org.ID))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "OrgID", org.OrgID))
        return store::kNoNumber;
    ReadText(element, "OrgName", org.OrgName, sizeof org.OrgName);
    org.OrgType = 0;
    store::ReadNumber(element, "OrgType", org.OrgType);
    return store::kOk;
}

// The ID attribute of a video entry is that of its device; only together with channel and group
// does it identify the entry.
int XMLDeviceInfo::ReadVideo(const TiXmlElement* element, Video_Channel& video) const
{
    if (!store::ReadNumber(element, "ID", video.DevID))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "ChannelNo", video.ChannelNo))
        return store::kNoNumber;
    if (!store::ReadNumber(element, "OrgID", video.OrgID))
        return store::kNoNumber;
    return store::kOk;
}

int XMLDeviceInfo::GetGlobalId(int& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TiXmlElement* global = ListElement(kGlobalId);
    if (global == nullptr)
        return store::kRefused;
    int32_t value = 0;
    if (!store::ReadNumber(global, "ID", value))
        return store::kNoNumber;
    // A GlobalID at or below an id of the file would hand that id out again.
    m_nextId = std::max(value, m_minNextId);
    id = m_nextId;
    return store::kOk;
}

namespace {

// The element itself when it carries `key` (or no key is asked for), else its next such sibling.
TiXmlElement* Keyed(TiXmlElement* element, const char* item, const char* key)
{
    while (key != nullptr && element != nullptr && element->Attribute(key) == nullptr)
        element = element->NextSiblingElement(item);
    return element;
}

}  // namespace

// Starts a walk and leaves the cursor on the entry after the returned one, so removing the
// returned entry does not break the walk. The result of read is not passed on: an entry that lacks
// a detail is still listed, filled as far as it could be read. An empty list gives kRefused and
// leaves the cursor alone.
template <typename Record>
int XMLDeviceInfo::FirstEntry(const char* list, const char* item, TiXmlElement*& cursor, Record& out,
                              int (XMLDeviceInfo::*read)(const TiXmlElement*, Record&) const, const char* key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* parent = ListElement(list);
    TiXmlElement* first = parent != nullptr ? Keyed(parent->FirstChildElement(item), item, key) : nullptr;
    if (first == nullptr)
        return store::kRefused;
    (this->*read)(first, out);
    cursor = Keyed(first->NextSiblingElement(item), item, key);
    return store::kOk;
}

// The lock covers one step, not the whole walk, and the cursor is shared, so two walks over the
// same list at once would take entries from each other. At the end the cursor is null and further
// calls keep returning kRefused.
template <typename Record>
int XMLDeviceInfo::NextEntry(const char* item, TiXmlElement*& cursor, Record& out,
                             int (XMLDeviceInfo::*read)(const TiXmlElement*, Record&) const, const char* key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A removal may have left the cursor on an element to pass over.
    cursor = Keyed(cursor, item, key);
    if (cursor == nullptr)
        return store::kRefused;
    (this->*read)(cursor, out);
    cursor = Keyed(cursor->NextSiblingElement(item), item, key);
    return store::kOk;
}

// Walks the top-level groups only; GetChildOrgs reaches the ones inside them.
int XMLDeviceInfo::FirstOrg(ORG_INFO& org)
{
    return FirstEntry(kOrgInfo, kOrg, m_orgCursor, org, &XMLDeviceInfo::ReadOrg);
}

int XMLDeviceInfo::NextOrg(ORG_INFO& org)
{
    return NextEntry(kOrg, m_orgCursor, org, &XMLDeviceInfo::ReadOrg);
}

// A device element without an id names no device: read as one it would be taken for device 0, and
// edits or removals of that id would reach another element. It is passed over and kept in the file.
int XMLDeviceInfo::FirstDevice(DEVICE_INFO& device)
{
    return FirstEntry(kDeviceInfo, kDevice, m_deviceCursor, device, &XMLDeviceInfo::ReadDevice, kDeviceId);
}

int XMLDeviceInfo::NextDevice(DEVICE_INFO& device)
{
    return NextEntry(kDevice, m_deviceCursor, device, &XMLDeviceInfo::ReadDevice, kDeviceId);
}

// Video channels walk with the device cursor: the file has one cursor for both lists.
int XMLDeviceInfo::FirstVideo(Video_Channel& video)
{
    return FirstEntry(kVideoChannelInfo, kVideo, m_deviceCursor, video, &XMLDeviceInfo::ReadVideo);
}

int XMLDeviceInfo::NextVideo(Video_Channel& video)
{
    return NextEntry(kVideo, m_deviceCursor, video, &XMLDeviceInfo::ReadVideo);
}

// Searches depth first and returns the first match; the parent itself is not tested. A group with
// an unreadable number is passed over together with everything inside it.
TiXmlElement* XMLDeviceInfo::FindOrgBelow(TiXmlElement* parent, int orgId) const
{
    for (TiXmlElement* org = parent->FirstChildElement(kOrg); org != nullptr;
         org = org->NextSiblingElement(kOrg)) {
        ORG_INFO info;
        if (ReadOrg(org, info) != store::kOk)
            continue;
        if (info.ID == orgId)
            return org;
        if (TiXmlElement* found = FindOrgBelow(org, orgId))
            return found;
    }
    return nullptr;
}

// The lock ends with the call, so the returned element is valid only until it is removed or the
// document is cleared, reloaded or replaced by CopyFrom.
TiXmlElement* XMLDeviceInfo::FindOrgNode(int orgId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* orgs = ListElement(kOrgInfo);
    return orgs != nullptr ? FindOrgBelow(orgs, orgId) : nullptr;
}

// Appends each group before its own children: if A holds B and C, and B holds D, `all` gives B, D,
// C, and without it the result is B, C.
void XMLDeviceInfo::CollectChildOrgs(TiXmlElement* orgElement, QList<ORG_INFO>& children,
                                     bool all) const
{
    for (TiXmlElement* child = orgElement->FirstChildElement(kOrg); child != nullptr;
         child = child->NextSiblingElement(kOrg)) {
        ORG_INFO info;
        if (ReadOrg(child, info) != store::kOk)
            continue;
        children.append(info);
        if (all)
            CollectChildOrgs(child, children, true);
    }
}

// Adds to whatever the list already holds. An unknown group adds nothing and still gives kOk.
int XMLDeviceInfo::GetChildOrgs(int orgId, QList<ORG_INFO>& children, bool all)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* orgs = ListElement(kOrgInfo);
    TiXmlElement* org = orgs != nullptr ? FindOrgBelow(orgs, orgId) : nullptr;
    if (org != nullptr)
        CollectChildOrgs(org, children, all);
    return store::kOk;
}

TiXmlElement* XMLDeviceInfo::FindDeviceLocked(int devId) const
{
    TiXmlElement* devices = ListElement(kDeviceInfo);
    if (devices == nullptr)
        return nullptr;
    for (TiXmlElement* element = devices->FirstChildElement(kDevice); element != nullptr;
         element = element->NextSiblingElement(kDevice)) {
        // The id alone names the device: an element that lacks a detail is still the device the
        // list shows, and its edits and its removal must reach the file.
        int32_t id = 0;
        if (store::ReadNumber(element, "ID", id) && id == devId)
            return element;
    }
    return nullptr;
}

TiXmlElement* XMLDeviceInfo::FindDeviceNode(int devId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindDeviceLocked(devId);
}

// All three numbers have to match, since one device has several channels and may appear in several
// groups. Entries lacking one of them are passed over.
TiXmlElement* XMLDeviceInfo::FindVideoLocked(int devId, int orgId, int channel) const
{
    TiXmlElement* videos = ListElement(kVideoChannelInfo);
    if (videos == nullptr)
        return nullptr;
    for (TiXmlElement* element = videos->FirstChildElement(kVideo); element != nullptr;
         element = element->NextSiblingElement(kVideo)) {
        Video_Channel video;
        if (ReadVideo(element, video) == store::kOk && video.DevID == devId &&
            video.OrgID == orgId && video.ChannelNo == channel)
            return element;
    }
    return nullptr;
}

TiXmlElement* XMLDeviceInfo::FindVideoNode(int devId, int orgId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindVideoLocked(devId, orgId, channel);
}

// Needs detail mode, because without it ReadDevice fills in neither address nor port. The address
// is compared byte by byte, so another spelling of the same host does not match.
bool XMLDeviceInfo::HasDeviceAddress(const char* address, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* devices = ListElement(kDeviceInfo);
    if (devices == nullptr)
        return false;
    for (TiXmlElement* element = devices->FirstChildElement(kDevice); element != nullptr;
         element = element->NextSiblingElement(kDevice)) {
        DEVICE_INFO device;
        if (ReadDevice(element, device) == store::kOk && device.Port == port &&
            std::strcmp(device.Adress, address) == 0)
            return true;
    }
    return false;
}

// Compares the text exactly, upper and lower case included, and needs detail mode as
// HasDeviceAddress does.
bool XMLDeviceInfo::HasDeviceMac(const char* mac)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* devices = ListElement(kDeviceInfo);
    if (devices == nullptr)
        return false;
    for (TiXmlElement* element = devices->FirstChildElement(kDevice); element != nullptr;
         element = element->NextSiblingElement(kDevice)) {
        DEVICE_INFO device;
        if (ReadDevice(element, device) == store::kOk && std::strcmp(device.MAC, mac) == 0)
            return true;
    }
    return false;
}

bool XMLDeviceInfo::HasVideo(int devId, int orgId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindVideoLocked(devId, orgId, channel) != nullptr;
}

// Writes the stored value only; m_nextId, from which new ids are taken, stays as it is.
void XMLDeviceInfo::SetGlobalIdLocked(int value)
{
    EnsureDocument(false);
    TiXmlElement* global = ListElement(kGlobalId);
    if (global == nullptr) {
        global = new TiXmlElement(kGlobalId);
        m_doc->LinkEndChild(global);
    }
    store::SetSigned(global, "ID", value);
}

void XMLDeviceInfo::SetGlobalId(int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SetGlobalIdLocked(value);
}

TiXmlElement* XMLDeviceInfo::AddOrg(ORG_INFO& org)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument(false);
    TiXmlElement* list = ListElement(kOrgInfo);
    // A new list stays outside the document until an id is certain. When none is left, the early
    // return frees it and the document gains no empty list.
    std::unique_ptr<TiXmlElement> newList;
    if (list == nullptr) {
        newList = std::make_unique<TiXmlElement>(kOrgInfo);
        list = newList.get();
    }
    // A nonzero id is kept as given and does not move the counter, so the caller answers for it
    // being unused. A drawn id is written back into the caller's record.
    if (org.ID == 0) {
        if (m_nextId == INT32_MAX)
            return nullptr;  // no id left
        org.ID = m_nextId++;
    }

    auto* element = new TiXmlElement(kOrg);
    WriteOrg(element, org);
    // A group whose parent is not found, as with a parent id no group has, goes to the top level.
    TiXmlElement* parent = FindOrgBelow(list, org.OrgID);
    (parent != nullptr ? parent : list)->LinkEndChild(element);

    // Stores the next free id: after 8 is given out the file says 9, so a later run does not hand
    // out 8 again even if that group has been removed.
    SetGlobalIdLocked(m_nextId);
    if (newList)
        m_doc->LinkEndChild(newList.release());
    MarkChanged();
    return element;
}

// Without detail mode only the id is set, and other attributes the element already has stay
// untouched.
void XMLDeviceInfo::WriteDevice(TiXmlElement* element, const DEVICE_INFO& device) const
{
    store::SetUnsigned(element, "ID", static_cast<uint32_t>(device.ID));
    if (!m_detailMode)
        return;
    store::SetSigned(element, "bIp", device.bIp);
    element->SetAttribute("MAC", device.MAC);
    element->SetAttribute("DevName", device.DevName);
    element->SetAttribute("Adress", device.Adress);
    store::SetUnsigned(element, "Port", static_cast<uint32_t>(device.Port));
    element->SetAttribute("UserName", device.UserName);
    // ReadDevice reverses this. A plain password from an older file becomes a protected one the
    // next time its device is written.
    element->SetAttribute("PassWord", ProtectPassword(QString::fromUtf8(device.PassWord)).toUtf8().constData());
    store::SetSigned(element, "TotalChannel", device.TotalChannel);
    store::SetSigned(element, "DigitChannel", device.DigitChannel);
    store::SetSigned(element, "AlarmChannel", device.AlarmChannel);
    store::SetSigned(element, "DevFac", device.DevFac);
    store::SetSigned(element, "DevType", device.DevType);
    store::SetUnsigned(element, "OrgID", static_cast<uint32_t>(device.OrgID));
}

// Gives out an id from the same counter as AddOrg and, like it, returns null with the document's
// lists unchanged when none is left. The address is not checked for duplicates; HasDeviceAddress
// and HasDeviceMac answer that beforehand.
TiXmlElement* XMLDeviceInfo::AddDevice(DEVICE_INFO& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument(true);
    TiXmlElement* list = ListElement(kDeviceInfo);
    std::unique_ptr<TiXmlElement> newList;
    if (list == nullptr) {
        newList = std::make_unique<TiXmlElement>(kDeviceInfo);
        list = newList.get();
    }
    if (device.ID == 0) {
        if (m_nextId == INT32_MAX)
            return nullptr;  // no id left
        device.ID = m_nextId++;
    }

    auto* element = new TiXmlElement(kDevice);
    WriteDevice(element, device);
    list->LinkEndChild(element);

    if (newList)
        m_doc->LinkEndChild(newList.release());
    SetGlobalIdLocked(m_nextId);
    MarkChanged();
    return element;
}

// Draws no id and does not look for an equal entry; HasVideo tells whether there is one.
TiXmlElement* XMLDeviceInfo::AddVideo(const Video_Channel& video)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument(true);
    TiXmlElement* list = ListElement(kVideoChannelInfo);
    std::unique_ptr<TiXmlElement> newList;
    if (list == nullptr) {
        newList = std::make_unique<TiXmlElement>(kVideoChannelInfo);
        list = newList.get();
    }
    auto* element = new TiXmlElement(kVideo);
    store::SetSigned(element, "ID", video.DevID);
    store::SetSigned(element, "ChannelNo", video.ChannelNo);
    store::SetSigned(element, "OrgID", video.OrgID);
    list->LinkEndChild(element);

    if (newList)
        m_doc->LinkEndChild(newList.release());
    MarkChanged();
    return element;
}

// Changes the attributes in place: the element keeps its position in the tree and the groups
// inside it.
TiXmlElement* XMLDeviceInfo::UpdateOrg(const ORG_INFO& org)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* orgs = ListElement(kOrgInfo);
    TiXmlElement* element = orgs != nullptr ? FindOrgBelow(orgs, org.ID) : nullptr;
    if (element == nullptr)
        return nullptr;
    WriteOrg(element, org);
    MarkChanged();
    return element;
}

// Finds the element by devId but writes the id held in `device`, so the two have to agree unless
// the id is meant to change.
TiXmlElement* XMLDeviceInfo::UpdateDevice(int devId, const DEVICE_INFO& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* element = FindDeviceLocked(devId);
    if (element == nullptr)
        return nullptr;
    WriteDevice(element, device);
    // Saved within the call instead of waiting for the thread; changes pending from other edits
    // are written along with it.
    SaveLocked();
    DebugPrint("XMLDevinfo change the m_bInfoChange=true\n");
    return element;
}

// Removes the device element only; its video entries stay until RemoveVideo is called for them.
int XMLDeviceInfo::RemoveDevice(int devId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* devices = ListElement(kDeviceInfo);
    TiXmlElement* element = devices != nullptr ? FindDeviceLocked(devId) : nullptr;
    if (element == nullptr)
        return store::kRefused;
    // RemoveChild deletes the element, so a walk standing on it is moved on first.
    if (m_deviceCursor == element)
        m_deviceCursor = element->NextSiblingElement(kDevice);
    devices->RemoveChild(element);
    m_bInfoChange = true;
    DebugPrint("XMLDevinfo change the m_bInfoChange=%d\n", 1);
    return store::kOk;
}

int XMLDeviceInfo::RemoveVideo(int devId, int orgId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* videos = ListElement(kVideoChannelInfo);
    TiXmlElement* element = videos != nullptr ? FindVideoLocked(devId, orgId, channel) : nullptr;
    if (element == nullptr)
        return store::kRefused;
    // Video walks use the device cursor, so that is the one to move before the element is deleted.
    if (m_deviceCursor == element)
        m_deviceCursor = element->NextSiblingElement(kVideo);
    videos->RemoveChild(element);
    m_bInfoChange = true;
    DebugPrint("XMLDevinfo change the m_bInfoChange=%d\n", 1);
    return store::kOk;
}

void XMLDeviceInfo::RemoveOrgDevicesLocked(int orgId)
{
    TiXmlElement* devices = ListElement(kDeviceInfo);
    if (devices == nullptr)
        return;
    TiXmlElement* element = devices->FirstChildElement(kDevice);
    while (element != nullptr) {
        // Fetched before the removal, because the deleted element can no longer lead to its
        // sibling.
        TiXmlElement* next = element->NextSiblingElement(kDevice);
        int32_t owner = 0;
        // A device without a readable OrgID belongs to no group and stays, even when orgId is 0.
        if (store::ReadNumber(element, "OrgID", owner) && owner == orgId) {
            if (m_deviceCursor == element)
                m_deviceCursor = next;
            devices->RemoveChild(element);
        }
        element = next;
    }
}

// Takes only the devices directly in this group, not those of groups inside it, and returns kOk
// even when there were none.
int XMLDeviceInfo::RemoveOrgDevices(int orgId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    RemoveOrgDevicesLocked(orgId);
    return store::kOk;
}

int XMLDeviceInfo::RemoveOrg(int orgId, bool withSelf)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* orgs = ListElement(kOrgInfo);
    if (orgs == nullptr)
        return store::kOk;
    TiXmlElement* element = FindOrgBelow(orgs, orgId);
    QList<ORG_INFO> descendants;
    if (element != nullptr) {
        // The ids are gathered before the elements go, because devices sit in a separate list and
        // are matched by group id afterwards. If group 1 holds 2 and 2 holds 3, removing 1 also
        // removes the devices of 2 and 3.
        CollectChildOrgs(element, descendants, true);
        // The top-level cursor must not point into what goes away.
        m_orgCursor = nullptr;
        if (withSelf) {
            element->Parent()->RemoveChild(element);
        } else {
            // Removing a child deletes its whole subtree, so emptying the first level is enough.
            // The group itself stays, but its own devices are still removed below.
            while (TiXmlElement* child = element->FirstChildElement(kOrg))
                element->RemoveChild(child);
        }
    }
    // Runs even when the group was not found, so devices left with the id of a vanished group go
    // too.
    RemoveOrgDevicesLocked(orgId);
    for (const ORG_INFO& descendant : descendants)
        RemoveOrgDevicesLocked(descendant.ID);
    m_bInfoChange = true;
    return store::kOk;
}
