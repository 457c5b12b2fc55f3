/*
 * Keeps the table of shared, reference-counted devices and passes single additions, updates and
 * deletions on to the device file. The table holds one reference to each device, and a lookup adds
 * another that its caller has to Release. Searches by content run through FindFirst, which takes a
 * match function and an untyped key. The recursive device lock guards the table, the groups and
 * the per-thread walk positions of FirstDevice and NextDevice.
 */
#include "app/core/DataCenter.h"

#include "app/core/CoreConstants.h"
#include "app/store/XMLDeviceInfo.h"

#include <cstring>
#include <string>

namespace {

// "<address>:<port>" with the port in decimal.
std::string AddressText(const DEVICE_INFO& device)
{
    return std::string(device.Adress) + ':' + std::to_string(device.Port);
}

// A serial or cloud id cut to the characters that take part in the comparison.
std::string LookupKey(const char* text)
{
    // Null becomes an empty text, since a std::string must not be built from a null pointer.
    std::string key(text != nullptr ? text : "");
    if (key.size() > core::kLookupKeyChars)
        key.resize(core::kLookupKeyChars);
    return key;
}

// "<address>:<port>" split at its last colon; the port text never holds one.
struct AddressKey {
    std::string address;
    std::string port;
};

bool MatchAddress(const DEVICE_INFO& device, const void* key)
{
    const auto* parts = static_cast<const AddressKey*>(key);
    // The port is compared as text, so "080" does not match port 80.
    return parts->address == device.Adress && parts->port == std::to_string(device.Port);
}

bool MatchLoginHandle(const DEVICE_INFO& device, const void* key)
{
    return device.LoginHandle == *static_cast<const int*>(key);
}

bool MatchConfigHandle(const DEVICE_INFO& device, const void* key)
{
    return device.ConfigHandle == *static_cast<const int*>(key);
}

bool MatchSerial(const DEVICE_INFO& device, const void* key)
{
    // The serial is compared with MAC, and for DDNS devices only; an IP device with the same MAC
    // is passed over.
    return device.bIp == core::kAddressDdns && *static_cast<const std::string*>(key) == device.MAC;
}

bool MatchCloudId(const DEVICE_INFO& device, const void* key)
{
    // Cloud devices keep their id in Adress, so the address kind is checked too; otherwise the
    // address text of another kind could match.
    return device.bIp == core::kAddressCloud && *static_cast<const std::string*>(key) == device.Adress;
}

}  // namespace

// Walks the table in id order, so the lowest id wins among several matches. The key must point to
// the very type that the match function casts it to.
DEVICE_INFO* CDataCenter::FindFirst(bool (*match)(const DEVICE_INFO&, const void*), const void* key)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (auto& entry : m_devices) {
        if (match(*entry.second, key)) {
            // The reference is taken while the lock is still held; otherwise another thread could
            // delete the device before the caller uses it.
            entry.second->AddRef();
            return entry.second;
        }
    }
    return nullptr;
}

DEVICE_INFO* CDataCenter::FindDevice(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto found = m_devices.find(id);
    if (found == m_devices.end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

DEVICE_INFO* CDataCenter::FindDeviceByAddress(const char* addressAndPort)
{
    const std::string text(addressAndPort != nullptr ? addressAndPort : "");
    // Searching from the end keeps an address with colons whole: "a:b:80" gives "a:b" and "80". A
    // text without a colon, or null, finds nothing.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return nullptr;
    const AddressKey key{text.substr(0, colon), text.substr(colon + 1)};
    return FindFirst(MatchAddress, &key);
}

DEVICE_INFO* CDataCenter::FindDeviceByLoginHandle(int handle)
{
    // The protocol is not compared: if devices of two protocols hold the same handle, the one with
    // the lower id is returned.
    return FindFirst(MatchLoginHandle, &handle);
}

DEVICE_INFO* CDataCenter::FindDeviceByConfigHandle(int handle)
{
    return FindFirst(MatchConfigHandle, &handle);
}

DEVICE_INFO* CDataCenter::FindDeviceBySerial(const char* serial)
{
    const std::string key = LookupKey(serial);
    return FindFirst(MatchSerial, &key);
}

DEVICE_INFO* CDataCenter::FindDeviceByCloudId(const char* cloudId)
{
    const std::string key = LookupKey(cloudId);
    return FindFirst(MatchCloudId, &key);
}

// Starts a walk for the calling thread and remembers the id to return next, so several threads can
// walk at once. With ids 3, 7 and 9 it returns 3 and remembers 7.
DEVICE_INFO* CDataCenter::FirstDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // Drops the position of an unfinished walk, so that NextDevice ends at once when there are
    // fewer than two devices.
    m_deviceCursor.nextId.erase(std::this_thread::get_id());
    if (m_devices.empty())
        return nullptr;
    auto first = m_devices.begin();
    auto next = std::next(first);
    if (next != m_devices.end())
        m_deviceCursor.nextId[std::this_thread::get_id()] = next->first;
    first->second->AddRef();
    return first->second;
}

// Needs a FirstDevice on the same thread before it. If 7 is remembered but deleted, the search
// lands on 9, returns it and erases the position, as nothing follows.
DEVICE_INFO* CDataCenter::NextDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto cursor = m_deviceCursor.nextId.find(std::this_thread::get_id());
    if (cursor == m_deviceCursor.nextId.end())
        return nullptr;
    // The remembered id may have been deleted meanwhile: go on with the device after it.
    auto current = m_devices.lower_bound(cursor->second);
    if (current == m_devices.end()) {
        m_deviceCursor.nextId.erase(cursor);
        return nullptr;
    }
    auto next = std::next(current);
    if (next != m_devices.end())
        cursor->second = next->first;
    else
        m_deviceCursor.nextId.erase(cursor);
    current->second->AddRef();
    return current->second;
}

// Returns the device's id, 0 for a duplicate, or -1 when the group is unknown or the file refuses
// the device. The id is used only after the file has accepted the device.
int CDataCenter::AddDevice(DEVICE_INFO& device)
{
    ORG_INFO group;
    if (GetGroup(device.OrgID, group) != 0)
        return -1;
    // DDNS devices are told apart by MAC, all other kinds by address and port. The file is asked
    // here, not the table.
    const bool duplicate = device.bIp == core::kAddressDdns
                               ? m_deviceFile->HasDeviceMac(device.MAC)
                               : m_deviceFile->HasDeviceAddress(device.Adress, device.Port);
    if (duplicate)
        return 0;
    // Refused by the file (no id left): the device must not appear without being in the file.
    if (m_deviceFile->AddDevice(device) == nullptr)
        return -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        auto existing = m_devices.find(device.ID);
        if (existing != m_devices.end()) {
            // Overwrites the object in place, so pointers that callers already hold stay valid and
            // show the new contents.
            existing->second->CopyFrom(device);
        } else {
            auto* shared = new DEVICE_INFO(device);
            // This is the table's own reference; DeleteDevice and DeleteGroupDevices give it back.
            shared->AddRef();
            m_devices[device.ID] = shared;
        }
    }
    m_deviceFile->SaveSoon();
    return device.ID;
}

// Returns -1 if another device already has the new address, serial or cloud id, and 0 otherwise,
// even for an id that is not in the table.
int CDataCenter::UpdateDevice(int id, const DEVICE_INFO& device)
{
    DEVICE_INFO* other = nullptr;
    // Stays true for serial and cloud matches, whose match functions check the address kind
    // themselves. MatchAddress does not, so an address match counts only if the other device is an
    // IP or host name device too.
    bool conflictKinds = true;
    switch (device.bIp) {
    case core::kAddressIp:
    case core::kAddressHostName:
        other = FindDeviceByAddress(AddressText(device).c_str());
        conflictKinds = other != nullptr &&
                        (other->bIp == core::kAddressIp || other->bIp == core::kAddressHostName);
        break;
    case core::kAddressDdns:
        other = FindDeviceBySerial(device.MAC);
        break;
    case core::kAddressCloud:
        other = FindDeviceByCloudId(device.Adress);
        break;
    default:
        break;
    }
    if (other != nullptr) {
        const bool conflict = other->ID != id && conflictKinds;
        // The fields of the other device are read before this call, because Release may destroy
        // it. Finding the edited device itself, say id 5 with an unchanged address, is no
        // conflict.
        other->Release();
        if (conflict)
            return -1;
    }

    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        auto found = m_devices.find(id);
        if (found != m_devices.end())
            found->second->CopyFrom(device);
    }
    m_deviceFile->UpdateDevice(id, device);
    return 0;
}

// Returns 2 for a different DevFac, 1 for a changed address or login, 0 for neither. A port going
// from 80 to 81 gives 1 for an IP device but 0 for a cloud device, whose port is not compared.
int CDataCenter::CompareDeviceInfo(const DEVICE_INFO& newInfo, const DEVICE_INFO& oldInfo)
{
    if (newInfo.DevFac != oldInfo.DevFac)
        return 2;
    bool changed = newInfo.bIp != oldInfo.bIp;
    switch (newInfo.bIp) {
    case core::kAddressIp:
    case core::kAddressHostName:
        changed = changed || std::strcmp(newInfo.Adress, oldInfo.Adress) != 0 ||
                  newInfo.Port != oldInfo.Port;
        break;
    case core::kAddressDdns:
        changed = changed || std::strcmp(newInfo.MAC, oldInfo.MAC) != 0;
        break;
    case core::kAddressCloud:
        changed = changed || std::strcmp(newInfo.Adress, oldInfo.Adress) != 0;
        break;
    default:
        break;
    }
    changed = changed || std::strcmp(newInfo.UserName, oldInfo.UserName) != 0 ||
              std::strcmp(newInfo.PassWord, oldInfo.PassWord) != 0;
    return changed ? 1 : 0;
}

void CDataCenter::DeleteDevice(int id)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        auto found = m_devices.find(id);
        if (found != m_devices.end()) {
            DEVICE_INFO* device = found->second;
            // Holders of a reference keep the object after it has left the table; with the pointer
            // cleared they cannot reach a tree item through it.
            device->TreeItem = nullptr;
            m_devices.erase(found);
            device->Release();
        }
    }
    ClearDeviceState(id);
    if (m_deviceFile->RemoveDevice(id) == 0)
        m_deviceFile->SaveSoon();
}

// Empties the table of the devices directly in this group; subgroups and the device file are left
// to DeleteGroup.
int CDataCenter::DeleteGroupDevices(int groupId)
{
    QList<int> removed;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (it->second->OrgID == groupId) {
            removed.append(it->first);
            DEVICE_INFO* device = it->second;
            // The pointer is saved first, as the entry is gone after erase, which returns the
            // position to go on from.
            it = m_devices.erase(it);
            device->Release();
        } else {
            ++it;
        }
    }
    for (int id : removed)
        ClearDeviceState(id);
    return 0;
}

void CDataCenter::SaveDevice(int id)
{
    DEVICE_INFO snapshot;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        auto found = m_devices.find(id);
        if (found == m_devices.end())
            return;
        // A consistent copy: the login module writes its results under this lock.
        snapshot = *found->second;
    }
    m_deviceFile->UpdateDevice(id, snapshot);
}

int CDataCenter::SaveDeviceFile()
{
    return m_deviceFile->saveFile();
}

int CDataCenter::CheckDeviceFileSave()
{
    return m_deviceFile->CheckSave();
}

// Appends without clearing the list. -1 means that no device is directly in the group, whether or
// not the group exists.
int CDataCenter::GetGroupDeviceIds(int groupId, QList<int>& ids)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    bool any = false;
    for (const auto& entry : m_devices) {
        if (entry.second->OrgID == groupId) {
            ids.append(entry.first);
            any = true;
        }
    }
    return any ? 0 : -1;
}

// Lists the group's own devices first, then goes down into each child group. It takes no lock
// itself, so the caller must hold m_deviceLock, and it ends only because the groups form a tree.
void CDataCenter::AppendGroupDevices(int groupId, QList<GROUP_DEVICE_ITEM>& items)
{
    for (const auto& entry : m_devices) {
        const DEVICE_INFO& device = *entry.second;
        if (device.OrgID != groupId)
            continue;
        GROUP_DEVICE_ITEM item;
        item.DevID = device.ID;
        item.OrgID = groupId;
        item.LoginHandle = device.LoginHandle;
        item.DevFac = device.DevFac;
        item.LoginState = GetDeviceState(device.ID);
        items.append(item);
    }
    auto group = m_groups.find(groupId);
    if (group == m_groups.end())
        return;
    const QList<int> children = group->second.ChildIds;
    for (int child : children)
        AppendGroupDevices(child, items);
}

int CDataCenter::GetGroupDeviceList(int groupId, QList<GROUP_DEVICE_ITEM>& items)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // An unknown group is an error only at the top; further down, a child id without an entry just
    // ends that branch.
    if (m_groups.count(groupId) == 0)
        return -1;
    AppendGroupDevices(groupId, items);
    return 0;
}
