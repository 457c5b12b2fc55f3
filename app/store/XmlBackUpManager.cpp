/*
 * Moves the backup settings, disks and channels between memory and one XML file. LoadFile
 * remembers the path, parses the document, empties both lists and lets ReadXml refill them;
 * SaveFile builds a fresh document with WriteXml, so elements unknown to this class are not
 * carried over. The lists own their entries and hand out plain pointers. Each list has a single
 * cursor that First places and Next moves, so two walks over one list cannot overlap.
 */
#include "app/store/XmlBackUpManager.h"

#include "app/core/util/FixedText.h"
#include "app/store/XmlFileIo.h"

#include <cstring>
#include <tinyxml.h>

namespace {

// Every number of the backup files is optional and reads as 0 when absent.
int32_t OptionalNumber(const TiXmlElement* element, const char* name)
{
    int32_t value = 0;
    store::ReadNumber(element, name, value);
    return value;
}

}  // namespace

CXmlBackupChannel::CXmlBackupChannel(int32_t devId, int32_t channelNo, const char* name, int32_t type)
    : channeltype(type), DevID(devId), ChannelNo(channelNo)
{
    CopyFixedText(Name, name);
}

CXmlBackUpManager::CXmlBackUpManager()
{
    // The array has no initializer in the class, so GetName and WriteXml would read undefined
    // bytes before the first SetName.
    std::memset(m_name, 0, sizeof m_name);
}

// Null keeps the current name; ReadXml relies on this when Maininfo has no Name.
void CXmlBackUpManager::SetName(const char* name)
{
    if (name != nullptr)
        CopyFixedText(m_name, name);
}

int CXmlBackUpManager::LoadFile(const char* path)
{
    if (path == nullptr)
        return store::kNoPath;
    // Remembered before the load is tried, so SaveFile writes to this path even after a failed
    // load.
    m_path = path;
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, store::kFileError);
    // ReadXml only appends, so the old entries go first, but not until the document has parsed. If
    // the root is then missing, the lists stay empty and the settings keep their values.
    ClearChannels();
    ClearDisks();
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int CXmlBackUpManager::SaveFile() const
{
    if (m_path.empty())
        return store::kNoPath;
    TiXmlDocument doc;
    WriteXml(doc);
    return store::SaveDocument(doc, m_path.c_str()) ? store::kOk : store::kFileError;
}

int CXmlBackUpManager::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("BackupManager");
    if (root == nullptr)
        return store::kNoRoot;
    // Without Maininfo the settings stay as they are, but a Maininfo lacking one number sets it to
    // 0: the initial packet time of 15 becomes 0.
    if (const TiXmlElement* main = root->FirstChildElement("Maininfo")) {
        m_packetTime = OptionalNumber(main, "PacketTime");
        m_cover = OptionalNumber(main, "Cover") != 0;
        m_reserveTime = OptionalNumber(main, "Reservetime");
        m_linkPacketTime = OptionalNumber(main, "Linkpackettime");
        SetName(main->Attribute("Name"));
        for (const TiXmlElement* disk = main->FirstChildElement("Disk"); disk != nullptr;
             disk = disk->NextSiblingElement("Disk"))
            AddDisk(OptionalNumber(disk, "Diskid"));
    }
    if (const TiXmlElement* list = root->FirstChildElement("ChannelS")) {
        for (const TiXmlElement* channel = list->FirstChildElement("Channel"); channel != nullptr;
             channel = channel->NextSiblingElement("Channel")) {
            const char* name = channel->Attribute("Name");
            if (name == nullptr)
                return store::kNoAttribute;
            AddChannel(OptionalNumber(channel, "DevID"), OptionalNumber(channel, "ChannelNo"), name,
                       OptionalNumber(channel, "channeltype"));
        }
    }
    return store::kOk;
}

int CXmlBackUpManager::WriteXml(TiXmlDocument& doc) const
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("BackupManager");
    // LinkEndChild takes over the element itself, not a copy, so root can still be filled below
    // and is deleted with the document.
    doc.LinkEndChild(root);
    auto* main = new TiXmlElement("Maininfo");
    // TinyXML writes attributes in the order they are first set, so the order of these calls is
    // the order in the file.
    main->SetAttribute("Name", FixedTextString(m_name).c_str());
    store::SetSigned(main, "PacketTime", m_packetTime);
    store::SetSigned(main, "Cover", m_cover ? 1 : 0);
    store::SetSigned(main, "Reservetime", m_reserveTime);
    store::SetSigned(main, "Linkpackettime", m_linkPacketTime);
    for (const auto& disk : m_disks) {
        auto* element = new TiXmlElement("Disk");
        store::SetSigned(element, "Diskid", disk->Diskid);
        main->LinkEndChild(element);
    }
    root->LinkEndChild(main);
    if (!m_channels.empty()) {
        auto* list = new TiXmlElement("ChannelS");
        for (const auto& channel : m_channels) {
            auto* element = new TiXmlElement("Channel");
            store::SetSigned(element, "DevID", channel->DevID);
            store::SetSigned(element, "ChannelNo", channel->ChannelNo);
            element->SetAttribute("Name", FixedTextString(channel->Name).c_str());
            store::SetSigned(element, "channeltype", channel->channeltype);
            list->LinkEndChild(element);
        }
        root->LinkEndChild(list);
    }
    return store::kOk;
}

// Appends without looking for an equal channel; HasChannel is the check for that. The pointer is
// good until ClearChannels, which LoadFile also calls.
CXmlBackupChannel* CXmlBackUpManager::AddChannel(int32_t devId, int32_t channelNo, const char* name,
                                                 int32_t channeltype)
{
    m_channels.push_back(std::make_unique<CXmlBackupChannel>(devId, channelNo, name, channeltype));
    return m_channels.back().get();
}

bool CXmlBackUpManager::HasChannel(int32_t devId, int32_t channelNo) const
{
    for (const auto& channel : m_channels) {
        if (channel->DevID == devId && channel->ChannelNo == channelNo)
            return true;
    }
    return false;
}

CXmlBackupChannel* CXmlBackUpManager::FirstChannel()
{
    m_channelCursor = m_channels.begin();
    return m_channelCursor == m_channels.end() ? nullptr : m_channelCursor->get();
}

CXmlBackupChannel* CXmlBackUpManager::NextChannel()
{
    // The first test keeps an end cursor from being advanced, which std::list does not allow.
    // Calls before FirstChannel or after the last channel therefore return null.
    if (m_channelCursor == m_channels.end() || ++m_channelCursor == m_channels.end())
        return nullptr;
    return m_channelCursor->get();
}

void CXmlBackUpManager::ClearChannels()
{
    m_channels.clear();
    m_channelCursor = m_channels.end();
}

CXmlBackupDisk* CXmlBackUpManager::AddDisk(int32_t diskId)
{
    m_disks.push_back(std::make_unique<CXmlBackupDisk>(diskId));
    return m_disks.back().get();
}

bool CXmlBackUpManager::HasDisk(int32_t diskId) const
{
    for (const auto& disk : m_disks) {
        if (disk->Diskid == diskId)
            return true;
    }
    return false;
}

void CXmlBackUpManager::RemoveDisk(int32_t diskId)
{
    for (auto it = m_disks.begin(); it != m_disks.end(); ++it) {
        if ((*it)->Diskid == diskId) {
            // The cursor must leave the entry before erase makes its iterator invalid. With disks
            // 1, 2, 3 and the cursor on 2, removing 2 ends the walk: NextDisk returns null and
            // FirstDisk has to start a new one.
            if (m_diskCursor == it)
                m_diskCursor = m_disks.end();
            m_disks.erase(it);
            return;
        }
    }
}

CXmlBackupDisk* CXmlBackUpManager::FirstDisk()
{
    m_diskCursor = m_disks.begin();
    return m_diskCursor == m_disks.end() ? nullptr : m_diskCursor->get();
}

CXmlBackupDisk* CXmlBackUpManager::NextDisk()
{
    if (m_diskCursor == m_disks.end() || ++m_diskCursor == m_disks.end())
        return nullptr;
    return m_diskCursor->get();
}

void CXmlBackUpManager::ClearDisks()
{
    m_disks.clear();
    m_diskCursor = m_disks.end();
}
