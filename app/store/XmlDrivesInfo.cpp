/*
 * Keeps an ordered list of paths and converts it to and from XML, as UTF-8 in the file. The path
 * of the file is passed to each load and save and not remembered. Loading goes through AddDrive,
 * so repeated entries in a file collapse into one. A walk starts with FirstDrive, as the cursor is
 * the index of the path returned last.
 */
#include "app/store/XmlDrivesInfo.h"

#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"

#include <tinyxml.h>

int CXmlDrivesInfo::LoadFile(const char* path)
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, store::kFileError);
    // Emptied only after the document has parsed; ReadXml appends to what is there.
    m_paths.clear();
    m_cursor = 0;
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int CXmlDrivesInfo::SaveFile(const char* path) const
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    WriteXml(doc);
    return store::SaveDocument(doc, path) ? store::kOk : store::kFileError;
}

int CXmlDrivesInfo::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("DrivesInfo");
    if (root == nullptr)
        return store::kNoRoot;
    for (const TiXmlElement* drive = root->FirstChildElement("Drive"); drive != nullptr;
         drive = drive->NextSiblingElement("Drive")) {
        const char* filePath = drive->Attribute("FilePath");
        if (filePath == nullptr)
            return store::kNoAttribute;
        AddDrive(QString::fromUtf8(filePath));
    }
    return store::kOk;
}

int CXmlDrivesInfo::WriteXml(TiXmlDocument& doc) const
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("DrivesInfo");
    doc.LinkEndChild(root);
    for (const QString& path : m_paths) {
        auto* drive = new TiXmlElement("Drive");
        drive->SetAttribute("FilePath", path.toUtf8().constData());
        root->LinkEndChild(drive);
    }
    return store::kOk;
}

bool CXmlDrivesInfo::AddDrive(const QString& path)
{
    if (HasDrive(path))
        return false;
    m_paths.append(path);
    return true;
}

bool CXmlDrivesInfo::HasDrive(const QString& path) const
{
    // Paths differing only in case are separate entries, and RemoveDrive's indexOf compares the
    // same way.
    return m_paths.contains(path, Qt::CaseSensitive);
}

void CXmlDrivesInfo::RemoveDrive(const QString& path)
{
    const int index = m_paths.indexOf(path);
    if (index < 0)
        return;
    m_paths.removeAt(index);
    // Keeps the cursor on the same path when an earlier one goes: with A, B, C and the cursor at
    // 2, removing A moves it to 1, still C.
    if (m_cursor > index)
        --m_cursor;
}

int CXmlDrivesInfo::FirstDrive(QString& path)
{
    m_cursor = 0;
    if (m_paths.isEmpty())
        return store::kRefused;
    path = m_paths.first();
    return store::kOk;
}

int CXmlDrivesInfo::NextDrive(QString& path)
{
    // Stops the cursor at the list size. With two paths, the first call moves it from 0 to 1, the
    // second to 2 and refuses, and later calls leave it there with the output untouched.
    if (m_cursor >= m_paths.size())
        return store::kRefused;
    ++m_cursor;
    if (m_cursor >= m_paths.size())
        return store::kRefused;
    path = m_paths.at(m_cursor);
    return store::kOk;
}
