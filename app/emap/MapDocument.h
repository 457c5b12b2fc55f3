#pragma once
// The in-memory document of a user's electronic maps ("maps/map.info" in the user folder): map
// sources (pictures), maps and their hot points. The viewer and the editor each hold one; the
// map view, its scenes and hot points change its elements in place, and only the editor saves.
#include <tinyxml.h>

#include <QString>

#include <vector>

namespace emap {

class CMapDocument {
public:
    CMapDocument() = default;
    CMapDocument(const CMapDocument&) = delete;
    CMapDocument& operator=(const CMapDocument&) = delete;

    // Reads "<userFolder>/maps/map.info". A missing, empty, unreadable or malformed file gives the
    // default document (in memory only); a file that exists but does not parse is first kept as
    // "map.info.bad". True when the file was read.
    bool Load(const QString& userFolder);
    // The default document: EMAPDATA with GlobalID "10000", an empty IMGINFO and MAPINFO.
    void Reset();

    // Writes the whole document through a temporary file and a rename; false (file unchanged)
    // on any failure.
    bool Save() const;
    QString Path() const { return m_path; }
    QString MapsFolder() const { return m_folder; }

    TiXmlElement* Root() const;
    TiXmlElement* GlobalIdElement() const;
    TiXmlElement* SourcesElement() const;
    TiXmlElement* MapsElement() const;

    // The first child of IMGINFO whose "id" reads as `id`; null when none.
    TiXmlElement* FindSource(int id) const;
    // The first IMG child of IMGINFO and every element after it.
    std::vector<TiXmlElement*> Sources() const;
    // The first SCENE child of MAPINFO and every element after it.
    std::vector<TiXmlElement*> Scenes() const;

    // The last id given out: GlobalID, raised to the highest IMG id when the file says less.
    int LastId() const { return m_lastId; }

    // Appends a map source with the next id; `image` is reduced to its file-name part. Missing
    // containers are created. The new element, owned by the document.
    TiXmlElement* AddSource(const QString& name, const QString& image, const QString& desc);
    // Removes the map source and every map of the same id; false when there is no such source.
    bool RemoveSource(int id);
    // Appends an empty map for a map source; the new element.
    TiXmlElement* AddScene(int id);

    TiXmlDocument& Document() { return m_doc; }

private:
    TiXmlElement* Container(const char* tag) const;
    TiXmlElement* EnsureContainer(const char* tag);
    void ReadLastId();

    TiXmlDocument m_doc;
    QString m_folder;
    QString m_path;
    int m_lastId = 0;
};

// The path of a picture in the maps folder: only the file-name part of `image` is used; empty
// when that part is empty, "." or "..".
QString PicturePath(const QString& mapsFolder, const QString& image);

// Copies a chosen picture into the maps folder (made when missing) and returns the file name it
// has there: its own name, or "name(1).ext", "name(2).ext" ... when a different file already has
// that name; an identical file is reused. Empty on failure.
QString CopyPictureIntoMaps(const QString& source, const QString& mapsFolder);

}  // namespace emap
