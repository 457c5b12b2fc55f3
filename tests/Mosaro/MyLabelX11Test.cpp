// The render surface as a real X11 window, on an Xvfb of the test's own.
#include "Mosaro/CellGridConnections.h"
#include "Mosaro/MonitorWidget.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/SubWidget.h"
#include "support/FakeGrid.h"
#include "tests/support/VirtualDisplay.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using mosarotest::FakeGrid;
using testsupport::VirtualDisplay;

// Xvfb first, then a QApplication on the xcb platform plug-in.
class X11App : public ::testing::Environment {
public:
    // If the server does not start, app stays null, and the fixture takes that as its cue to skip.
    void SetUp() override
    {
        server = std::make_unique<VirtualDisplay>("800x600x24");
        if (server->name().empty())
            return;
        // Both variables must be set before QApplication is constructed, because its constructor
        // loads the platform plug-in and connects to the display.
        setenv("DISPLAY", server->name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QApplication keeps references to argc and argv, so they have to outlive it.
        static int argc = 1;
        static char name[] = "mosaro_x11_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        // The application goes first, while the server it is connected to still runs.
        app.reset();
        server.reset();
    }

    std::unique_ptr<VirtualDisplay> server;
    std::unique_ptr<QApplication> app;
};

// Registered during static initialisation, so SetUp runs before the first test. GoogleTest owns
// and deletes the object; this pointer only lends it to the fixture and to OutsideConnection.
X11App* const g_x11 = static_cast<X11App*>(::testing::AddGlobalTestEnvironment(new X11App));

// A connection of the test's own, as an outside component holding the window would have.
class OutsideConnection {
public:
    OutsideConnection()
        : m_connection(xcb_connect(g_x11->server->name().c_str(), nullptr))
    {
    }
    ~OutsideConnection() { xcb_disconnect(m_connection); }

    bool WindowExists(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        // Waits for the server's answer. An unknown window gives a null reply and an error; free
        // accepts whichever of the two is null.
        auto* reply = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), &error);
        const bool exists = reply != nullptr && error == nullptr;
        free(reply);
        free(error);
        return exists;
    }

    void SendClientMessage(xcb_window_t window, xcb_atom_t type)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the Qt application.
        xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    void WarpPointer(xcb_window_t window, int x, int y)
    {
        // Without a source window the pointer moves from wherever it is; x and y count from the
        // target window's origin.
        xcb_warp_pointer(m_connection, XCB_NONE, window, 0, 0, 0, 0, int16_t(x), int16_t(y));
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
};

class X11SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_x11->app)
            GTEST_SKIP() << "Xvfb could not be started";
        cell = std::make_unique<CMonitorWidget>(nullptr, 3);
        ConnectCellToGrid(cell.get(), &grid);
        cell->resize(402, 314);
        cell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cell.get()));
    }

    // Declared before the cell, so it is destroyed after the cell that is connected to it.
    FakeGrid grid;
    std::unique_ptr<CMonitorWidget> cell;
};

TEST_F(X11SurfaceTest, SurfaceIsALiveX11Window)
{
    const WId surfaceWindow = cell->GetSurface()->winId();
    EXPECT_NE(cell->winId(), surfaceWindow);
    OutsideConnection outside;
    EXPECT_TRUE(outside.WindowExists(xcb_window_t(surfaceWindow)));
}

TEST_F(X11SurfaceTest, FileEndMessageClosesTheCell)
{
    OutsideConnection outside;
    const auto window = xcb_window_t(cell->GetSurface()->winId());
    // Messages of one connection arrive in order, so once the second has produced a call the first
    // has been handled too, and the single entry shows that it added nothing.
    outside.SendClientMessage(window, mosaro::kFileEndMessage + 1);  // any other message: nothing
    outside.SendClientMessage(window, mosaro::kFileEndMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.calls.isEmpty(); }));
    EXPECT_EQ((QStringList{"button 3 0"}), grid.calls);
}

// Real pointer motion over the surface picks the sector's cursor.
TEST_F(X11SurfaceTest, PtzCursorsPerSector)
{
    cell->SetFunctionParam(1);
    QMyLabel* surface = cell->GetSurface();
    // Puts the centre at (200, 150). The points below lie right of it (code 4), up and right (7),
    // nearly straight up (1), close to it (0), and down and left (6).
    surface->resize(400, 300);
    OutsideConnection outside;
    const auto window = xcb_window_t(surface->winId());
    const struct {
        int x, y, code;
    } cases[] = {{300, 150, 4}, {300, 100, 7}, {220, 50, 1}, {230, 170, 0}, {100, 250, 6}};
    for (const auto& c : cases) {
        outside.WarpPointer(window, c.x, c.y);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell->VideoArea()->Direction() == c.code; }))
            << c.x << "," << c.y << " gave " << cell->VideoArea()->Direction();
        EXPECT_EQ(Qt::BitmapCursor, surface->cursor().shape());
    }
}

}  // namespace
