/*
 * Holds user names in a map under numeric ids, with a counter for the next id, and moves both to
 * and from an XML document whose root is Userinfo. A load empties the map, reads the entries and
 * raises the counter where it lags behind them, because AddUser takes its ids from that counter.
 * FirstUser and NextUser walk the map by ascending id through m_cursor, which the erasing methods
 * keep off removed entries.
 */
#include "app/store/XmlUserList.h"

#include "app/core/util/FixedText.h"
#include "app/store/XmlFileIo.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <tinyxml.h>

void USER_LIST_ITEM::Clear()
{
    std::memset(UserName, 0, sizeof UserName);
    UserID = 0;
}

int CXmlUserList::LoadFile(const char* path)
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, store::kFileError);
    m_entries.clear();
    m_cursor = m_entries.end();
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int CXmlUserList::SaveFile(const char* path) const
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    WriteXml(doc);
    return store::SaveDocument(doc, path) ? store::kOk : store::kFileError;
}

int CXmlUserList::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("Userinfo");
    if (root == nullptr)
        return store::kNoRoot;
    // GlobalID may be missing, and the counter then keeps its earlier value. A GlobalID without ID
    // stops the load before any user is read.
    if (const TiXmlElement* global = root->FirstChildElement("GlobalID")) {
        if (!store::ReadNumber(global, "ID", m_nextUserId))
            return store::kNoNumber;
    }
    int32_t highest = 0;
    int result = store::kOk;
    for (const TiXmlElement* user = root->FirstChildElement("User"); user != nullptr;
         user = user->NextSiblingElement("User")) {
        USER_LIST_ITEM entry;
        if (!store::ReadNumber(user, "UserID", entry.UserID)) {
            // Leaving the loop rather than the method lets the counter still be raised: after ids
            // 4 and 9, a third user without UserID gives kNoNumber, yet a counter of 5 becomes 10.
            result = store::kNoNumber;
            break;
        }
        const char* name = user->Attribute("UserName");
        if (name == nullptr) {
            result = store::kNoText;
            break;
        }
        CopyFixedText(entry.UserName, name);
        // A repeated UserID replaces the entry before it, so the last name in the document wins.
        m_entries[entry.UserID] = entry;
        highest = std::max(highest, entry.UserID);
    }
    // A counter that lags behind the ids kept would hand out an id twice, also when the walk
    // stopped early.
    if (highest >= m_nextUserId && highest < INT32_MAX)
        m_nextUserId = highest + 1;
    return result;
}

int CXmlUserList::WriteXml(TiXmlDocument& doc) const
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("Userinfo");
    doc.LinkEndChild(root);
    auto* global = new TiXmlElement("GlobalID");
    store::SetUnsigned(global, "ID", static_cast<uint32_t>(m_nextUserId));
    root->LinkEndChild(global);
    for (const auto& [id, entry] : m_entries) {
        auto* user = new TiXmlElement("User");
        store::SetUnsigned(user, "UserID", static_cast<uint32_t>(id));
        user->SetAttribute("UserName", FixedTextString(entry.UserName).c_str());
        root->LinkEndChild(user);
    }
    return store::kOk;
}

bool CXmlUserList::HasUser(const char* name) const
{
    if (name == nullptr)
        return false;
    // Both sides are lowered, so AddUser refuses Guest while guest is present, though
    // RemoveUserByName needs the exact spelling.
    const QString wanted = QString::fromUtf8(name).toLower();
    for (const auto& item : m_entries) {
        if (QString::fromUtf8(FixedTextString(item.second.UserName).c_str()).toLower() == wanted)
            return true;
    }
    return false;
}

int CXmlUserList::AddUser(USER_LIST_ITEM& entry)
{
    if (HasUser(FixedTextString(entry.UserName).c_str()))
        return store::kRefused;
    entry.UserID = m_nextUserId;
    m_entries[entry.UserID] = entry;
    // The value returned is the one before the increment, equal to entry.UserID.
    return m_nextUserId++;
}

int CXmlUserList::RemoveUserByName(const char* name)
{
    if (name == nullptr)
        return store::kRefused;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (FixedTextString(it->second.UserName) == name) {
            // Erasing a map entry invalidates iterators to that entry alone, so a walk standing
            // elsewhere can go on.
            if (m_cursor == it)
                m_cursor = m_entries.end();
            m_entries.erase(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

int CXmlUserList::RemoveUserById(int32_t id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return store::kRefused;
    if (m_cursor == it)
        m_cursor = m_entries.end();
    m_entries.erase(it);
    return store::kOk;
}

void CXmlUserList::Clear()
{
    // m_nextUserId stays, so the ids of the removed users are not handed out again.
    m_entries.clear();
    m_cursor = m_entries.end();
}

int CXmlUserList::FirstUser(USER_LIST_ITEM& entry)
{
    m_cursor = m_entries.begin();
    if (m_cursor == m_entries.end())
        return store::kRefused;
    entry = m_cursor->second;
    return store::kOk;
}

int CXmlUserList::NextUser(USER_LIST_ITEM& entry, bool eraseCurrent)
{
    if (m_cursor == m_entries.end())
        return store::kRefused;
    // erase returns the entry after the removed one. With ids 1, 2 and 3 and the walk at 1,
    // eraseCurrent removes 1 and gives 2. At the last entry it removes that one and still returns
    // kRefused, as nothing follows.
    if (eraseCurrent)
        m_cursor = m_entries.erase(m_cursor);
    else
        ++m_cursor;
    if (m_cursor == m_entries.end())
        return store::kRefused;
    entry = m_cursor->second;
    return store::kOk;
}

int CXmlUserList::FindUserById(int32_t id, USER_LIST_ITEM& entry) const
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return store::kRefused;
    entry = it->second;
    return store::kOk;
}

int CXmlUserList::CopyFrom(const CXmlUserList& other)
{
    if (&other == this)
        return store::kOk;
    m_entries = other.m_entries;
    // An iterator belongs to its own map, so the other list's m_cursor cannot be taken over.
    m_cursor = m_entries.end();
    m_nextUserId = other.m_nextUserId;
    return store::kOk;
}

CXmlUserList* CXmlUserList::Clone() const
{
    auto* copy = new CXmlUserList;
    copy->CopyFrom(*this);
    return copy;
}
