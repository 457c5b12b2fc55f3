/*
 * Holds the map file as a TinyXML tree and hands out raw pointers into it. The tree owns those
 * elements, so a pointer dies when its element is removed and all of them die on Load or Reset.
 * Load sets the paths, fills the tree and settles m_lastId, from which AddSource counts on; Save
 * needs the path that Load set. The picture functions at the end use no document state and only
 * deal with names and files in the maps folder.
 */
#include "app/emap/MapDocument.h"

#include "app/emap/EmapConstants.h"
#include "app/emap/MapKey.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace emap {

namespace {

QByteArray Utf8(const QString& text)
{
    // The bytes belong to the returned array, so constData() is valid only within the same
    // expression or while a named copy lives, as in Load.
    return text.toUtf8();
}

// The file-name part of a name that may carry a folder of either platform's form.
QString NamePart(const QString& image)
{
    // For "pics/a.png" the cut is 4 and the rest from 5 is "a.png"; with no separator it is -1 and
    // the whole name is kept.
    const int cut = std::max(image.lastIndexOf(QLatin1Char('/')), image.lastIndexOf(QLatin1Char('\\')));
    return image.mid(cut + 1);
}

bool SameContent(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    // Different sizes settle the matter without reading, and a file that cannot be opened counts
    // as different.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 64 * 1024;
    while (!first.atEnd()) {
        if (first.read(kChunk) != second.read(kChunk))
            return false;
    }
    return second.atEnd();
}

// Names a picture may take in the maps folder, in the order they are tried.
constexpr int kMaxNameTries = 1000;

QString Numbered(const QString& name, int n)
{
    if (n == 0)
        return name;
    // Splits at the last dot, so "plan.old.png" gives "plan.old" and ".png". A dot in first place
    // does not start a suffix.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    return QStringLiteral("%1(%2)%3").arg(stem).arg(n).arg(suffix);
}

}  // namespace

bool CMapDocument::Load(const QString& userFolder)
{
    m_folder = userFolder + QLatin1Char('/') + QLatin1String(kMapsFolder);
    m_path = m_folder + QLatin1Char('/') + QLatin1String(kMapFile);
    // From here on, element pointers taken from the earlier tree are invalid.
    m_doc.Clear();
    const QByteArray path = Utf8(m_path);
    // A document that loads but has no root element is treated as a failed load too.
    if (store::LoadDocument(m_doc, path.constData()) && m_doc.RootElement() != nullptr) {
        ReadLastId();
        return true;
    }
    store::KeepBrokenFile(path.constData(), store::kFileError);
    Reset();
    return false;
}

void CMapDocument::Reset()
{
    m_doc.Clear();
    auto* root = new TiXmlElement(kRootTag);
    m_doc.LinkEndChild(root);
    auto* globalId = new TiXmlElement(kGlobalIdTag);
    store::SetSigned(globalId, "id", kFirstGlobalId);
    root->LinkEndChild(globalId);
    root->LinkEndChild(new TiXmlElement(kSourcesTag));
    root->LinkEndChild(new TiXmlElement(kMapsTag));
    // Kept equal to the id just written: after 10000 the first source gets 10001.
    m_lastId = kFirstGlobalId;
}

bool CMapDocument::Save() const
{
    // The path is empty until Load has run, so saving before that fails without touching the disk.
    if (m_path.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    return store::SaveDocument(m_doc, Utf8(m_path).constData());
}

TiXmlElement* CMapDocument::Root() const
{
    // Callers change the elements in place even through a const document; const here covers the
    // members, not the tree.
    return const_cast<TiXmlElement*>(m_doc.RootElement());
}

TiXmlElement* CMapDocument::Container(const char* tag) const
{
    TiXmlElement* root = Root();
    return root != nullptr ? root->FirstChildElement(tag) : nullptr;
}

TiXmlElement* CMapDocument::GlobalIdElement() const
{
    return Container(kGlobalIdTag);
}

TiXmlElement* CMapDocument::SourcesElement() const
{
    return Container(kSourcesTag);
}

TiXmlElement* CMapDocument::MapsElement() const
{
    return Container(kMapsTag);
}

TiXmlElement* CMapDocument::EnsureContainer(const char* tag)
{
    if (TiXmlElement* found = Container(tag))
        return found;
    TiXmlElement* root = Root();
    if (root == nullptr) {
        Reset();
        return Container(tag);
    }
    // The id keeps its place before the containers, as in every document the program writes.
    if (std::string(tag) == kGlobalIdTag && root->FirstChild() != nullptr)
        return root->InsertBeforeChild(root->FirstChild(), TiXmlElement(tag))->ToElement();
    // LinkEndChild takes over the heap element, while InsertBeforeChild above stores a copy of its
    // temporary.
    return root->LinkEndChild(new TiXmlElement(tag))->ToElement();
}

void CMapDocument::ReadLastId()
{
    m_lastId = kFirstGlobalId;
    if (const TiXmlElement* globalId = GlobalIdElement())
        store::ReadNumber(globalId, "id", m_lastId);
    // A file whose GlobalID lags behind its map sources must not hand out their ids again.
    if (const TiXmlElement* sources = SourcesElement()) {
        // Children of any tag count. With a GlobalID of 10000 and sources 10001 and 10007, the
        // last id becomes 10007 and the next source gets 10008.
        for (const TiXmlElement* e = sources->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            int32_t id = 0;
            if (store::ReadNumber(e, "id", id) && id > m_lastId)
                m_lastId = id;
        }
    }
}

TiXmlElement* CMapDocument::FindSource(int id) const
{
    const TiXmlElement* sources = SourcesElement();
    if (sources == nullptr)
        return nullptr;
    for (const TiXmlElement* e = sources->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        int32_t value = 0;
        if (store::ReadNumber(e, "id", value) && value == id)
            return const_cast<TiXmlElement*>(e);
    }
    return nullptr;
}

std::vector<TiXmlElement*> CMapDocument::Sources() const
{
    std::vector<TiXmlElement*> list;
    const TiXmlElement* sources = SourcesElement();
    const TiXmlElement* e = sources != nullptr ? sources->FirstChildElement(kSourceTag) : nullptr;
    for (; e != nullptr; e = e->NextSiblingElement())
        list.push_back(const_cast<TiXmlElement*>(e));
    return list;
}

std::vector<TiXmlElement*> CMapDocument::Scenes() const
{
    std::vector<TiXmlElement*> list;
    const TiXmlElement* maps = MapsElement();
    const TiXmlElement* e = maps != nullptr ? maps->FirstChildElement(kSceneTag) : nullptr;
    for (; e != nullptr; e = e->NextSiblingElement())
        list.push_back(const_cast<TiXmlElement*>(e));
    return list;
}

TiXmlElement* CMapDocument::AddSource(const QString& name, const QString& image, const QString& desc)
{
    // The new id must stay within what KeyFits accepts: 2,097,150 is the highest last id that
    // still passes, and -1 the lowest. A refusal changes nothing.
    if (m_lastId >= kKeyIdLimit - 1 || m_lastId < -1)
        return nullptr;
    ++m_lastId;
    store::SetSigned(EnsureContainer(kGlobalIdTag), "id", m_lastId);
    auto* source = new TiXmlElement(kSourceTag);
    store::SetSigned(source, "id", m_lastId);
    source->SetAttribute("name", Utf8(name).constData());
    source->SetAttribute("image", Utf8(NamePart(image)).constData());
    source->SetAttribute("desc", Utf8(desc).constData());
    source->SetAttribute("parentid", "0");
    EnsureContainer(kSourcesTag)->LinkEndChild(source);
    return source;
}

bool CMapDocument::RemoveSource(int id)
{
    TiXmlElement* source = FindSource(id);
    if (source == nullptr)
        return false;
    // RemoveChild frees the element, so `source` must not be used after this.
    source->Parent()->RemoveChild(source);
    if (TiXmlElement* maps = MapsElement()) {
        TiXmlElement* e = maps->FirstChildElement(kSceneTag);
        while (e != nullptr) {
            // Fetched before the removal, which frees `e`. The loop goes on after a match because
            // several maps may carry the id.
            TiXmlElement* next = e->NextSiblingElement(kSceneTag);
            int32_t value = 0;
            if (store::ReadNumber(e, "id", value) && value == id)
                maps->RemoveChild(e);
            e = next;
        }
    }
    return true;
}

TiXmlElement* CMapDocument::AddScene(int id)
{
    // Does not look for an existing map of this id, so a second call appends a second one.
    auto* scene = new TiXmlElement(kSceneTag);
    store::SetSigned(scene, "id", id);
    EnsureContainer(kMapsTag)->LinkEndChild(scene);
    return scene;
}

QString PicturePath(const QString& mapsFolder, const QString& image)
{
    const QString name = NamePart(image);
    // These names would mean the folder itself or its parent rather than a picture in it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return mapsFolder + QLatin1Char('/') + name;
}

QString CopyPictureIntoMaps(const QString& source, const QString& mapsFolder)
{
    const QString name = NamePart(source);
    // The folder is made last, so an unusable source leaves no empty folder behind.
    if (PicturePath(mapsFolder, name).isEmpty() || !QFileInfo(source).isFile() || !QDir().mkpath(mapsFolder))
        return QString();
    // If "plan.png" is taken by another picture and "plan(1).png" holds the same bytes as the
    // source, "plan(1).png" is returned and nothing is copied. A failed copy ends the search
    // instead of trying the next number.
    for (int n = 0; n < kMaxNameTries; ++n) {
        const QString candidate = Numbered(name, n);
        const QString target = PicturePath(mapsFolder, candidate);
        if (!QFileInfo::exists(target))
            return QFile::copy(source, target) ? candidate : QString();
        if (SameContent(source, target))
            return candidate;
    }
    return QString();
}

}  // namespace emap
