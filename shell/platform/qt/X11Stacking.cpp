/*
 * Talks to the window manager over Qt's XCB connection in EWMH terms. Root-window client messages
 * ask for the above state and a restack; the root's active-window property and that window's state
 * tell whether another program's full-screen window is in front; the window's parent tells whether
 * a reparenting manager still holds it; the screen-0 compositing selection tells whether a
 * compositor runs. Atoms are cached per connection.
 */
#include "shell/platform/qt/X11Stacking.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quelvaro::shell::x11 {

namespace {

// From the Extended Window Manager Hints (EWMH).
constexpr uint32_t NetWmStateRemove = 0;
// Actions of a _NET_WM_STATE message, carried in its first data word.
constexpr uint32_t NetWmStateAdd = 1;
constexpr uint32_t SourcePager = 2; // a request the window manager carries out as asked

// The atoms every query and request here needs, with the connection they were interned on.
struct Atoms
{
    xcb_connection_t *connection = nullptr;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateAbove = XCB_ATOM_NONE;
    xcb_atom_t netRestackWindow = XCB_ATOM_NONE;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmStateFullscreen = XCB_ATOM_NONE;
};

xcb_atom_t intern(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is zero, so a missing atom is created; NONE comes back only when the reply
    // fails.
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
    // One cache for the process: a call with a different connection interns every atom again,
    // overwriting the previous set.
    static Atoms atoms;
    if (atoms.connection != connection) {
        atoms.netWmState = intern(connection, "_NET_WM_STATE");
        atoms.netWmStateAbove = intern(connection, "_NET_WM_STATE_ABOVE");
        atoms.netRestackWindow = intern(connection, "_NET_RESTACK_WINDOW");
        atoms.netActiveWindow = intern(connection, "_NET_ACTIVE_WINDOW");
        atoms.netWmStateFullscreen = intern(connection, "_NET_WM_STATE_FULLSCREEN");
        atoms.connection = connection;
    }
    // Any missing atom makes the manager count as unreachable: requests report false and queries
    // Unknown.
    if (!atoms.netWmState || !atoms.netWmStateAbove || !atoms.netRestackWindow ||
        !atoms.netActiveWindow || !atoms.netWmStateFullscreen)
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
    // sizeof on the array reference is 20 bytes, the whole five-word data field.
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

xcb_connection_t *connectionOf(const QWindow &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // No handle means no native window yet, so there is no id to ask about.
    if (!x11 || !x11->connection() || !window.handle())
        return nullptr;
    return x11->connection();
}

// The atoms of a property of atoms or windows; empty when it is not there.
std::vector<uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                 xcb_atom_t type)
{
    // The length is counted in 32-bit units, so at most 64 items are read; a longer list is cut
    // there.
    constexpr uint32_t MaxItems = 64;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, MaxItems), nullptr);
    std::vector<uint32_t> items;
    // A missing property comes back with format 0, so it, like any other format, gives an empty
    // list.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The value length is in bytes, four to an item.
        items.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

} // namespace

ActiveWindow activeWindow(const QWindow &own)
{
    xcb_connection_t *connection = connectionOf(own);
    const Atoms *atoms = connection ? atomsFor(connection) : nullptr;
    if (!atoms)
        return ActiveWindow::Unknown;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return ActiveWindow::Unknown;
    const std::vector<uint32_t> active =
        property32(connection, screen->root, atoms->netActiveWindow, XCB_ATOM_WINDOW);
    // An empty list means the manager does not publish the active window.
    if (active.empty())
        return ActiveWindow::Unknown;
    if (active.front() == XCB_WINDOW_NONE)
        return ActiveWindow::None;
    // _NET_ACTIVE_WINDOW names client windows, so the program's own id matches directly.
    if (active.front() == xcb_window_t(own.winId()))
        return ActiveWindow::Own;
    const std::vector<uint32_t> state =
        property32(connection, active.front(), atoms->netWmState, XCB_ATOM_ATOM);
    // Full screen only when that window's _NET_WM_STATE lists the full-screen atom; an unreadable
    // state counts as Ordinary.
    const bool full =
        std::find(state.begin(), state.end(), atoms->netWmStateFullscreen) != state.end();
    return full ? ActiveWindow::FullScreen : ActiveWindow::Ordinary;
}

bool atRoot(const QWindow &window)
{
    xcb_connection_t *connection = connectionOf(window);
    // Not on X11 or not created yet: treated as at the root, so a caller polling for release stops
    // at once.
    if (!connection)
        return true;
    xcb_query_tree_reply_t *reply = xcb_query_tree_reply(
        connection, xcb_query_tree(connection, xcb_window_t(window.winId())), nullptr);
    // A failed query also counts as at the root, so a wait for the manager to let go never hangs
    // on an error.
    const bool top = !reply || reply->parent == reply->root;
    std::free(reply);
    return top;
}

bool requestAbove(const QWindow &window, bool on)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Only a visible, created window is sent anything; false lets the caller fall back to Qt's
    // raise.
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
    // Data words: action, the property to change, no second property, the source indication, zero.
    sendToRoot(connection, screen->root, id, atoms->netWmState,
               {on ? NetWmStateAdd : NetWmStateRemove, atoms->netWmStateAbove, XCB_ATOM_NONE,
                SourcePager, 0});
    if (on) // no sibling: on top of its layer, the windows kept above
        sendToRoot(connection, screen->root, id, atoms->netRestackWindow,
                   {SourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    // Flushed so both messages leave now rather than with Qt's next write.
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
    // Interning creates a missing atom, so NONE means the lookup failed; then no compositor is
    // assumed.
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    // Any owner window means a compositing manager holds the selection right now.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace quelvaro::shell::x11
