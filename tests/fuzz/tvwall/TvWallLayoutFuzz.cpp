// The TV-wall layout "TVWall.xml", read as the wall page reads it; the layout read is written
// back as the page saves it and must read back the same.
#include "app/store/XmlFileIo.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallLayout.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/RoundTrip.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <tinyxml.h>

#include <string>

namespace {

// One line for the size and one for each monitor, so two layouts compare as strings and a mismatch
// prints readably. An 800x600 wall with one 160x120 monitor at 40,30 on device 101 gives "1
// 800x600", then "40 30 160 120 101".
std::string Describe(const tvwall::WallLayout& layout)
{
    std::string out = std::to_string(layout.hasSize) + " " + std::to_string(layout.size.width()) + "x" +
                      std::to_string(layout.size.height()) + "\n";
    for (const tvwall::MonitorEntry& m : layout.monitors)
        out += std::to_string(m.rect.left()) + " " + std::to_string(m.rect.top()) + " " +
               std::to_string(m.rect.width()) + " " + std::to_string(m.rect.height()) + " " +
               std::to_string(m.devId) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray path = fuzz::WriteScratchFile(data, size, QStringLiteral("TVWall.xml")).toUtf8();
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path.constData()))
        return 0;
    tvwall::WallLayout read;
    // The result is ignored here: a layout read only in part is still written back, as long as it
    // has a size.
    tvwall::ReadLayout(doc, read);
    if (!read.hasSize)
        return 0;
    TiXmlDocument written;
    tvwall::WriteLayout(read, written);
    fuzz::Require(store::SaveDocument(written, path.constData()), "TVWall.xml: the layout could not be saved");
    TiXmlDocument reloaded;
    fuzz::Require(store::LoadDocument(reloaded, path.constData()), "TVWall.xml: the saved layout does not load");
    tvwall::WallLayout again;
    // Unlike the first read, this one must return kLayoutOk, since the file now comes from
    // WriteLayout and not from fuzz bytes.
    fuzz::Require(tvwall::ReadLayout(reloaded, again) == tvwall::kLayoutOk, "TVWall.xml: the saved layout reads short");
    fuzz::RequireSame(Describe(read), Describe(again), "TVWall.xml");
    return 0;
}
