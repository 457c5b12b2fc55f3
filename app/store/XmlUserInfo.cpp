/*
 * Keeps one user's fields and attached devices in memory and moves them to and from an XML
 * document whose root is Userinfo. LoadFile parses the file, empties the device list and lets
 * ReadXml fill it again; SaveFile builds a new document with WriteXml and hands it to the store's
 * save. The device methods search the list from the front and act on the first match, by address,
 * by address and port, or by ID. A walk needs FirstDevice before NextDevice, since both share
 * m_cursor.
 */
#include "app/store/XmlUserInfo.h"

#include "app/core/util/FixedText.h"
#include "app/store/XmlFileIo.h"

#include <QString>

#include <cstring>
#include <tinyxml.h>

// Both texts are zeroed over their whole length. The constructor calls this, so a new item starts
// as two empty strings and zero numbers.
void USER_DEVICE_ITEM::Clear()
{
    std::memset(DeviceName, 0, sizeof DeviceName);
    std::memset(DeviceIP, 0, sizeof DeviceIP);
    DevicePort = 0;
    DeviceType = 0;
    ID = 0;
}

CXmlUserInfo::CXmlUserInfo()
    : UserID(0), UserType(0), UserPower(0)
{
    std::memset(UserName, 0, sizeof UserName);
    std::memset(UserPassword, 0, sizeof UserPassword);
    std::memset(PicturePath, 0, sizeof PicturePath);
    std::memset(UserPhone, 0, sizeof UserPhone);
}

int CXmlUserInfo::LoadFile(const char* path)
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    // The store is still untouched here, so a file that fails to load leaves the old user and
    // devices in place.
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, store::kFileError);
    // ReadXml appends devices and never empties the list, so without this a second load would add
    // the file's devices to those already held.
    m_devices.clear();
    m_cursor = 0;
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int CXmlUserInfo::SaveFile(const char* path) const
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    WriteXml(doc);
    return store::SaveDocument(doc, path) ? store::kOk : store::kFileError;
}

int CXmlUserInfo::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("Userinfo");
    if (root == nullptr)
        return store::kNoRoot;
    const char* texts[4] = {};
    const char* textNames[4] = {"UserName", "PicturePath", "UserPhone", "UserPassword"};
    // An attribute must be present but may be empty: an empty UserPhone passes, while a missing
    // one stops with kNoText before any field has changed.
    for (int i = 0; i < 4; ++i) {
        texts[i] = root->Attribute(textNames[i]);
        if (texts[i] == nullptr)
            return store::kNoText;
    }
    // Each number is taken the moment it is read; the texts only once all seven were found.
    if (!store::ReadNumber(root, "UserID", UserID) || !store::ReadNumber(root, "UserType", UserType)
        || !store::ReadNumber(root, "UserPower", UserPower))
        return store::kNoNumber;
    CopyFixedText(UserName, texts[0]);
    CopyFixedText(PicturePath, texts[1]);
    CopyFixedText(UserPhone, texts[2]);
    CopyFixedText(UserPassword, texts[3]);

    for (const TiXmlElement* element = root->FirstChildElement("UserDevice"); element != nullptr;
         element = element->NextSiblingElement("UserDevice")) {
        USER_DEVICE_ITEM device;
        const char* name = element->Attribute("DeviceName");
        const char* address = element->Attribute("DeviceIP");
        if (name == nullptr || address == nullptr)
            return store::kNoText;
        if (!store::ReadNumber(element, "DeviceType", device.DeviceType)
            || !store::ReadNumber(element, "DevicePort", device.DevicePort)
            || !store::ReadNumber(element, "ID", device.ID))
            return store::kNoNumber;
        CopyFixedText(device.DeviceName, name);
        CopyFixedText(device.DeviceIP, address);
        // A device is added only when complete. If the third UserDevice lacks its ID, the load
        // ends with kNoNumber and the first two stay.
        m_devices.push_back(device);
    }
    return store::kOk;
}

int CXmlUserInfo::WriteXml(TiXmlDocument& doc) const
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("Userinfo");
    doc.LinkEndChild(root);
    root->SetAttribute("UserName", FixedTextString(UserName).c_str());
    root->SetAttribute("PicturePath", FixedTextString(PicturePath).c_str());
    root->SetAttribute("UserPhone", FixedTextString(UserPhone).c_str());
    root->SetAttribute("UserPassword", FixedTextString(UserPassword).c_str());
    // Written unsigned, so an id of -1 becomes 4294967295, which ReadDecimal wraps back to -1 on
    // load.
    store::SetUnsigned(root, "UserID", static_cast<uint32_t>(UserID));
    store::SetSigned(root, "UserType", UserType);
    store::SetSigned(root, "UserPower", UserPower);
    for (const USER_DEVICE_ITEM& device : m_devices) {
        auto* element = new TiXmlElement("UserDevice");
        element->SetAttribute("DeviceName", FixedTextString(device.DeviceName).c_str());
        element->SetAttribute("DeviceIP", FixedTextString(device.DeviceIP).c_str());
        store::SetSigned(element, "DeviceType", device.DeviceType);
        store::SetSigned(element, "DevicePort", device.DevicePort);
        store::SetUnsigned(element, "ID", static_cast<uint32_t>(device.ID));
        root->LinkEndChild(element);
    }
    return store::kOk;
}

bool CXmlUserInfo::HasDevice(const char* address) const
{
    if (address == nullptr)
        return false;
    for (const USER_DEVICE_ITEM& device : m_devices) {
        // The match covers the whole text and is case-sensitive; the port plays no part.
        if (FixedTextString(device.DeviceIP) == address)
            return true;
    }
    return false;
}

int CXmlUserInfo::AddDevice(const USER_DEVICE_ITEM& device)
{
    if (HasDevice(FixedTextString(device.DeviceIP).c_str()))
        return store::kRefused;
    m_devices.push_back(device);
    return store::kOk;
}

int CXmlUserInfo::UpdateDevice(const USER_DEVICE_ITEM& device)
{
    for (USER_DEVICE_ITEM& held : m_devices) {
        if (FixedTextString(held.DeviceIP) == FixedTextString(device.DeviceIP)) {
            // The whole item is replaced, port, type and ID included. The address is the key, so
            // it cannot be changed this way.
            held = device;
            return store::kOk;
        }
    }
    return store::kRefused;
}

int CXmlUserInfo::RemoveDevice(const char* text)
{
    if (text == nullptr)
        return store::kRefused;
    const QString wanted = QString::fromUtf8(text);
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
        // The port is joined as decimal text, so a device with address host and port 8000 matches
        // host:8000 but not host:08000.
        if (QString("%1:%2").arg(QString::fromUtf8(FixedTextString(it->DeviceIP).c_str())).arg(it->DevicePort) == wanted) {
            m_devices.erase(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

int CXmlUserInfo::RemoveDeviceById(int32_t id)
{
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
        if (it->ID == id) {
            m_devices.erase(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

int CXmlUserInfo::ClearDevices()
{
    m_devices.clear();
    m_cursor = 0;
    return store::kOk;
}

int CXmlUserInfo::FirstDevice(USER_DEVICE_ITEM& device)
{
    m_cursor = 0;
    if (m_devices.empty())
        return store::kRefused;
    device = m_devices.front();
    return store::kOk;
}

int CXmlUserInfo::NextDevice(USER_DEVICE_ITEM& device)
{
    if (m_cursor >= m_devices.size())
        return store::kRefused;
    // With two devices, FirstDevice gives index 0, the next call index 1, and the call after that
    // moves m_cursor to 2 and refuses. From then on the check above refuses without counting
    // further.
    ++m_cursor;
    if (m_cursor >= m_devices.size())
        return store::kRefused;
    device = m_devices[m_cursor];
    return store::kOk;
}

int CXmlUserInfo::CopyFrom(const CXmlUserInfo* other)
{
    if (other == nullptr)
        return store::kRefused;
    // memcpy must not be given overlapping memory, so a copy onto itself ends here.
    if (other == this)
        return store::kOk;
    UserID = other->UserID;
    UserType = other->UserType;
    UserPower = other->UserPower;
    std::memcpy(UserName, other->UserName, sizeof UserName);
    std::memcpy(UserPassword, other->UserPassword, sizeof UserPassword);
    std::memcpy(PicturePath, other->PicturePath, sizeof PicturePath);
    std::memcpy(UserPhone, other->UserPhone, sizeof UserPhone);
    m_devices = other->m_devices;
    m_cursor = 0;
    return store::kOk;
}

CXmlUserInfo* CXmlUserInfo::Clone() const
{
    // The caller owns the copy and must delete it.
    auto* copy = new CXmlUserInfo;
    copy->CopyFrom(this);
    return copy;
}
