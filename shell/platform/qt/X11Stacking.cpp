#include "shell/platform/qt/X11Stacking.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quelvaro::shell::x11 {

namespace {

// From the Extended Window Manager Hints (EWMH).
constexpr uint32_t NetWmStateRemove = 0;
constexpr uint32_t NetWmStateAdd = 1;
constexpr uint32_t SourcePager = 2; // a request the window manager carries out as asked

struct Atoms
{
    xcb_connection_t *connection = nullptr;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateAbove = XCB_ATOM_NONE;
    xcb_atom_t netRestackWindow = XCB_ATOM_NONE;
};

xcb_atom_t intern(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Looked up once per connection, so a request makes no round trip.
const Atoms *atomsFor(xcb_connection_t *connection)
{
    static Atoms atoms;
    if (atoms.connection != connection) {
        atoms.netWmState = intern(connection, "_NET_WM_STATE");
        atoms.netWmStateAbove = intern(connection, "_NET_WM_STATE_ABOVE");
        atoms.netRestackWindow = intern(connection, "_NET_RESTACK_WINDOW");
        atoms.connection = connection;
    }
    if (!atoms.netWmState || !atoms.netWmStateAbove || !atoms.netRestackWindow)
        return nullptr;
    return &atoms;
}

void sendToRoot(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

bool requestAbove(const QWindow &window, bool on)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window.isVisible() || !window.handle())
        return false;
    xcb_connection_t *connection = x11->connection();
    const Atoms *atoms = atomsFor(connection);
    if (!atoms)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const auto id = xcb_window_t(window.winId());
    sendToRoot(connection, screen->root, id, atoms->netWmState,
               {on ? NetWmStateAdd : NetWmStateRemove, atoms->netWmStateAbove, XCB_ATOM_NONE,
                SourcePager, 0});
    if (on) // no sibling: on top of its layer, the windows kept above
        sendToRoot(connection, screen->root, id, atoms->netRestackWindow,
                   {SourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    xcb_flush(connection);
    return true;
}

bool compositorRunning()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    // The manager of screen 0 owns this selection while it runs (EWMH); an
    // X display with several screens is not met in practice any more.
    const xcb_atom_t selection = intern(connection, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace quelvaro::shell::x11
