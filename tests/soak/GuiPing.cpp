#include "tests/soak/GuiPing.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace soak {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

}  // namespace

GuiPing::GuiPing()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_protocols = Atom(m_connection, "WM_PROTOCOLS");
    m_ping = Atom(m_connection, "_NET_WM_PING");
    if (m_protocols == 0 || m_ping == 0)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The answer is sent to the root window for its window manager: for those selecting its
    // redirection and, depending on the toolkit's version, its structure or substructure
    // notifications. Listening to notifications only leaves the redirection alone.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_root = root;
}

GuiPing::~GuiPing()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

std::optional<double> GuiPing::Ping(uint32_t window, int deadlineMs, int slowMs, const std::function<void()>& onSlow)
{
    if (!Valid())
        return std::nullopt;
    const uint32_t stamp = ++m_stamp;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_protocols;
    message.data.data32[0] = m_ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    const auto start = std::chrono::steady_clock::now();
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
    auto deadline = start + std::chrono::milliseconds(deadlineMs);
    const auto slow = start + std::chrono::milliseconds(slowMs);
    // The time `onSlow` takes (a debugger holding the program while it reads the stacks) is the
    // probe's own doing: it neither counts as lateness nor uses up the deadline.
    std::chrono::steady_clock::duration aside{};
    bool told = !onSlow;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!told && std::chrono::steady_clock::now() >= slow) {
            told = true;
            const auto asideFrom = std::chrono::steady_clock::now();
            onSlow();
            aside = std::chrono::steady_clock::now() - asideFrom;
            deadline += aside;
        }
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        bool answered = false;
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(event);
            answered = reply->type == m_protocols && reply->data.data32[0] == m_ping && reply->data.data32[1] == stamp;
        }
        std::free(event);
        if (answered)
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start - aside).count();
    }
    return std::nullopt;
}

}  // namespace soak
