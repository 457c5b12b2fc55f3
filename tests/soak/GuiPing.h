#pragma once
// Whether a program's GUI thread still answers: the window-manager ping (a client message to its
// top-level window that the toolkit's event loop sends back to the root window) timed from outside.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace soak {

class GuiPing {
public:
    // On the display of DISPLAY.
    GuiPing();
    ~GuiPing();
    GuiPing(const GuiPing&) = delete;
    GuiPing& operator=(const GuiPing&) = delete;

    bool Valid() const { return m_root != 0; }
    // Milliseconds until `window` answered; nothing when it did not within `deadlineMs`. `onSlow`,
    // when given, is called once if no answer has come after `slowMs`; the time it takes is left
    // out of both.
    std::optional<double> Ping(uint32_t window, int deadlineMs, int slowMs = 0,
                               const std::function<void()>& onSlow = {});

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_ping = 0;
    uint32_t m_stamp = 0;
};

}  // namespace soak
