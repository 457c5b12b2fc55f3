// The live-view layout "preview.xml", read at start as the main window reads it; the windows it
// restores are written back at exit and must read back the same.
#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/mainwnd/preview/PreviewFile.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/RoundTrip.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <string>

namespace {

// Puts the screen number, tour name and four fields per window into text, in list order, so a
// changed order also counts as a difference. Screen 4, tour A and one window 0, 7, 2, 1 give "4
// [A]" and then "0 7 2 1".
std::string Describe(const preview::RestoreLayout& layout)
{
    std::string out = std::to_string(layout.screenNumber) + " [" + layout.tourName.toStdString() + "]\n";
    for (const preview::RestoreWnd& wnd : layout.windows)
        out += std::to_string(wnd.wndNo) + " " + std::to_string(wnd.devId) + " " + std::to_string(wnd.channelNo) +
               " " + std::to_string(wnd.realPlayType) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::WriteScratchFile(data, size, QStringLiteral("preview.xml"));
    const std::optional<preview::RestoreLayout> read = preview::ReadLayout(path);
    // Input that yields no layout leaves nothing to write back.
    if (!read)
        return 0;
    preview::SavedLayout saved;
    saved.screenNumber = read->screenNumber;
    saved.tourName = read->tourName;
    for (const preview::RestoreWnd& wnd : read->windows) {
        preview::SavedWnd entry;
        entry.wndNo = wnd.wndNo;
        entry.devId = wnd.devId;
        entry.channelNo = wnd.channelNo;
        entry.realPlayType = wnd.realPlayType;
        // Set here rather than copied; Describe leaves it out, so the comparison does not cover
        // it.
        entry.playStatus = preview::kPlaying;
        saved.windows.push_back(entry);
    }
    // Reuses the input's path, so the second read meets the written layout instead of the fuzz
    // bytes.
    fuzz::Require(preview::WriteLayout(path, saved), "preview.xml: the layout could not be written");
    const std::optional<preview::RestoreLayout> again = preview::ReadLayout(path);
    fuzz::Require(again.has_value(), "preview.xml: the written layout does not read");
    // Both sides come from ReadLayout, so anything the first read dropped from the raw input is no
    // difference.
    fuzz::RequireSame(Describe(*read), Describe(*again), "preview.xml");
    return 0;
}
