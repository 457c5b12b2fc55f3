// The e-map file "maps/map.info", read as the map viewer and editor read it; the editor adds a
// map source and saves, and the saved file must read back as the document it wrote.
#include "app/emap/MapDocument.h"
#include "app/emap/MapKey.h"
#include "app/store/XmlFileIo.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/RoundTrip.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <QDir>

#include <set>
#include <string>

namespace {

// Every element below `element` with its attributes, in document order: what the viewer and the
// editor read. Text between elements is not, and TinyXML trims its blanks on each read.
std::string Elements(const TiXmlElement* element)
{
    if (element == nullptr)
        return std::string();
    std::string out = std::string("<") + element->Value();
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        out += std::string(" ") + a->Name() + "=[" + a->Value() + "]";
    out += ">\n";
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        out += Elements(child);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile(data, size, QStringLiteral("user/maps/map.info"));
    const QString userFolder = QDir(fuzz::ScratchFolder()).filePath(QStringLiteral("user"));

    emap::CMapDocument document;
    document.Load(userFolder);
    for (TiXmlElement* source : document.Sources()) {
        int32_t id = 0;
        if (store::ReadNumber(source, "id", id))
            document.FindSource(id);
    }
    // Each map's hot points, keyed as the map scene files them.
    for (TiXmlElement* scene : document.Scenes()) {
        for (TiXmlElement* e = scene->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            int key = 0;
            if (emap::ElementKey(e, key))
                fuzz::Require(key >= 0, "map.info: a hot point key is negative");
            (void)emap::AttributeNumber(e, "posx");
            (void)emap::AttributeNumber(e, "posy");
        }
    }

    // A new source must take an id no source of the file holds.
    std::set<int32_t> ids;
    if (const TiXmlElement* sources = document.SourcesElement()) {
        for (const TiXmlElement* e = sources->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            int32_t id = 0;
            if (store::ReadNumber(e, "id", id))
                ids.insert(id);
        }
    }
    // Past the last id a map can key nothing is added, which is no fault.
    if (document.AddSource(QStringLiteral("new"), QStringLiteral("/pictures/new.png"), QString()) != nullptr) {
        fuzz::Require(ids.count(document.LastId()) == 0, "map.info: a new source reuses an id of the file");
        document.AddScene(document.LastId());
    }
    fuzz::Require(document.Save(), "map.info: the document could not be saved");

    emap::CMapDocument again;
    fuzz::Require(again.Load(userFolder), "map.info: the saved document does not load");
    fuzz::RequireSame(Elements(document.Root()), Elements(again.Root()), "map.info");
    fuzz::Require(again.LastId() == document.LastId(), "map.info: the id counter changed in a save");
    return 0;
}
