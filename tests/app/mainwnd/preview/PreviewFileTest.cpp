// The layout file on its own: what is written, what is read back, and what a bad file gives.
#include "app/mainwnd/preview/PreviewFile.h"

#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <tinyxml.h>

namespace {

using preview::RestoreWnd;

// Wraps raw attribute text and raw window elements in a whole document. The caller writes the
// attributes itself, so a row can leave one out or give it a bad value.
QByteArray Layout(const char* monitor, const char* windows)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<preview><monitor ") + monitor + ">" + windows +
           "</monitor></preview>";
}

// A complete, opened window, which reads back as {3, 1, 0, 1}: window, device, channel, play type.
constexpr char kWnd3[] =
    "<Wnd WndNo=\"3\" RealPlayType=\"1\" DevID=\"1\" ChannelNo=\"0\" PlayStatus=\"1\" ShowType=\"0\" supportSVAC=\"0\" "
    "ROI=\"0\" DECPW=\"\" />";

TEST(PreviewFileTest, WritesAttributesInTheirOrderWithoutTheDecodePassword)
{
    coretest::TempTree tree;
    const QString path = tree.Path(QStringLiteral("preview.xml"));
    preview::SavedLayout layout;
    layout.screenNumber = 16;
    layout.tourName = "Round";
    preview::SavedWnd wnd;
    wnd.wndNo = 3;
    wnd.realPlayType = 2;
    // As 32 unsigned bits, -5 is 4294967296 - 5 = 4294967291. The reader must turn that back into
    // -5, which the round trip below checks.
    wnd.devId = -5;  // written as its unsigned form
    wnd.channelNo = 1;
    wnd.playStatus = 1;
    wnd.showType = 4;
    wnd.supportSvac = true;
    wnd.roi = 1;
    layout.windows = {wnd};
    ASSERT_TRUE(preview::WriteLayout(path, layout));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // bProj is not set by the test: it follows from the tour name, 1 when there is one and 0 when
    // it is empty.
    EXPECT_TRUE(text.contains("<monitor ScreenNumber=\"16\" bProj=\"1\" ProjName=\"Round\">")) << text.constData();
    EXPECT_TRUE(text.contains(QByteArray("<Wnd WndNo=\"3\" RealPlayType=\"2\" DevID=\"4294967291\" ChannelNo=\"1\" "
                                         "PlayStatus=\"1\" ShowType=\"4\" supportSVAC=\"1\" ROI=\"1\" DECPW=\"\" />")))
        << text.constData();

    const auto back = preview::ReadLayout(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->screenNumber, 16);
    EXPECT_EQ(back->tourName, QByteArray("Round"));
    ASSERT_EQ(back->windows.size(), 1u);
    // The comparison covers the window, device, channel and play type, in that order.
    EXPECT_EQ(back->windows[0], (RestoreWnd{3, -5, 1, 2}));
}

TEST(PreviewFileTest, NoTourWritesZeroAndAnEmptyName)
{
    coretest::TempTree tree;
    const QString path = tree.Path(QStringLiteral("preview.xml"));
    // With no windows the monitor element has no children, so TinyXML writes it self-closed, as
    // the text below expects.
    ASSERT_TRUE(preview::WriteLayout(path, preview::SavedLayout{4, {}, {}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<monitor ScreenNumber=\"4\" bProj=\"0\" ProjName=\"\" />"));
}

TEST(PreviewFileTest, ReaderKeepsOnlyCompleteOpenedWindowsInRange)
{
    // `parsed` tells whether ReadLayout gives a layout at all. When it is false, the windows and
    // the tour of the row are not compared. A bad window only drops that window, while a bad count
    // or structure rejects the whole file.
    struct Row {
        const char* name;
        QByteArray text;
        bool parsed;
        std::vector<RestoreWnd> windows;
        QByteArray tour;
    };
    const QByteArray four = "<Wnd WndNo=\"0\" RealPlayType=\"1\" DevID=\"1\" ChannelNo=\"0\" PlayStatus=\"1\" />"
                            "<Wnd WndNo=\"1\" RealPlayType=\"2\" DevID=\"2\" ChannelNo=\"1\" PlayStatus=\"1\" />"
                            "<Wnd WndNo=\"2\" RealPlayType=\"1\" DevID=\"3\" ChannelNo=\"0\" PlayStatus=\"1\" />"
                            "<Wnd WndNo=\"3\" RealPlayType=\"1\" DevID=\"4\" ChannelNo=\"0\" PlayStatus=\"1\" />";
    // Two valid windows beyond the first four; with a count of 4 they must be left out.
    const QByteArray two = "<Wnd WndNo=\"4\" RealPlayType=\"1\" DevID=\"1\" ChannelNo=\"1\" PlayStatus=\"1\" />"
                           "<Wnd WndNo=\"5\" RealPlayType=\"1\" DevID=\"1\" ChannelNo=\"2\" PlayStatus=\"1\" />";
    const std::vector<RestoreWnd> firstFour{{0, 1, 0, 1}, {1, 2, 1, 2}, {2, 3, 0, 1}, {3, 4, 0, 1}};
    // ScreenNumber limits how many windows are taken, not their numbers: "tour wanted" has a count
    // of 1 and still keeps window 3. Window 70 is refused although it is the only entry, so the
    // number has a range of its own. A device id that is not a number reads as 0 and the window
    // stays. A count of 0 is valid and gives no windows, while -1, 1000 or no count at all fails
    // the file. The truncated row ends right after the attribute name ScreenNumber.
    const Row rows[] = {
        {"at most the window count", Layout("ScreenNumber=\"4\"", four + two), true, firstFour, ""},
        {"window 70", Layout("ScreenNumber=\"4\"",
                             "<Wnd WndNo=\"70\" RealPlayType=\"1\" DevID=\"1\" ChannelNo=\"0\" PlayStatus=\"1\" />"),
         true, {}, ""},
        {"closed window", Layout("ScreenNumber=\"4\"",
                                 "<Wnd WndNo=\"1\" RealPlayType=\"1\" DevID=\"1\" ChannelNo=\"0\" PlayStatus=\"0\" />"),
         true, {}, ""},
        {"attribute missing", Layout("ScreenNumber=\"4\"", "<Wnd WndNo=\"1\" DevID=\"1\" ChannelNo=\"0\" PlayStatus=\"1\" />"),
         true, {}, ""},
        {"device id as text", Layout("ScreenNumber=\"4\"",
                                     "<Wnd WndNo=\"1\" RealPlayType=\"1\" DevID=\"gate\" ChannelNo=\"0\" PlayStatus=\"1\" />"),
         true, {{1, 0, 0, 1}}, ""},
        {"tour wanted", Layout("ScreenNumber=\"1\" bProj=\"1\" ProjName=\"Round\"", kWnd3), true, {{3, 1, 0, 1}}, "Round"},
        {"tour flag off", Layout("ScreenNumber=\"1\" bProj=\"0\" ProjName=\"Round\"", ""), true, {}, ""},
        {"tour name empty", Layout("ScreenNumber=\"1\" bProj=\"1\" ProjName=\"\"", ""), true, {}, ""},
        {"no windows shown", Layout("ScreenNumber=\"0\"", kWnd3), true, {}, ""},
        {"count missing", Layout("bProj=\"0\"", kWnd3), false, {}, ""},
        {"count -1", Layout("ScreenNumber=\"-1\"", kWnd3), false, {}, ""},
        {"count 1000", Layout("ScreenNumber=\"1000\"", kWnd3), false, {}, ""},
        {"no monitor", "<?xml version=\"1.0\" ?><preview />", false, {}, ""},
        {"other root", "<?xml version=\"1.0\" ?><layout><monitor ScreenNumber=\"4\" /></layout>", false, {}, ""},
        {"truncated", Layout("ScreenNumber=\"4\"", kWnd3).left(70), false, {}, ""},
    };
    for (const Row& row : rows) {
        // A new folder for each row, so no file from the row before can influence the result.
        coretest::TempTree tree;
        const QString path = tree.Write(QStringLiteral("preview.xml"), row.text);
        const auto layout = preview::ReadLayout(path);
        // Must stop the test on a mismatch, because the layout is dereferenced below.
        ASSERT_EQ(layout.has_value(), row.parsed) << row.name;
        if (!layout)
            continue;
        EXPECT_EQ(layout->windows, row.windows) << row.name;
        EXPECT_EQ(layout->tourName, row.tour) << row.name;
    }
    // A file that does not exist gives no layout, just like a broken one.
    coretest::TempTree empty;
    EXPECT_FALSE(preview::ReadLayout(empty.Path(QStringLiteral("preview.xml"))));
}

TEST(PreviewFileTest, LongTourNamesAreCut)
{
    coretest::TempTree tree;
    // Longer than the 255 bytes that are kept; the file still loads, with the name shortened.
    const QByteArray name(300, 'n');
    const QString path = tree.Write(QStringLiteral("preview.xml"),
                                    Layout(QByteArray("ScreenNumber=\"1\" bProj=\"1\" ProjName=\"" + name + "\"").constData(), ""));
    const auto layout = preview::ReadLayout(path);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->tourName, QByteArray(255, 'n'));
}

TEST(PreviewFileTest, ABrokenFileIsKeptAsideBeforeTheNextSave)
{
    coretest::TempTree tree;
    // The monitor tag is never closed, so the text does not parse.
    const QByteArray broken = "<preview><monitor ScreenNumber=\"4\"";
    const QString path = tree.Write(QStringLiteral("preview.xml"), broken);
    EXPECT_FALSE(preview::ReadLayout(path));
    ASSERT_TRUE(preview::WriteLayout(path, preview::SavedLayout{4, {}, {}}));
    // After the read and the save, the old bytes must be found unchanged under the added suffix,
    // while the original path holds the new layout.
    QFile bad(path + QStringLiteral(".bad"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), broken);
    EXPECT_TRUE(preview::ReadLayout(path));
}

}  // namespace
