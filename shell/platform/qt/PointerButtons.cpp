/*
 * Answers two pointer questions on X11 through the XCB connection Qt exposes by its native
 * interface: whether the primary button is really down at the server, and how to end the window
 * manager's interactive move or resize. Without XCB support the held check trusts Qt's button
 * state and the cancel does nothing.
 */
#include "shell/platform/PointerButtons.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef QUELVARO_WITH_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace quelvaro::shell::pointer {

#ifdef QUELVARO_WITH_XCB
namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t moveResizeAtom(xcb_connection_t *c)
{
    // only_if_exists is set, so an atom no client has created yet comes back as NONE instead of
    // being created.
    static const char name[] = "_NET_WM_MOVERESIZE";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 1, std::strlen(name), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace
#endif

bool primaryHeld(QWindow &window)
{
    // Qt's state can only lag by reporting down too long, so its up is final and the round trip is
    // spent only when Qt says down.
    if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        return false;
#ifdef QUELVARO_WITH_XCB
    if (xcb_connection_t *c = x11Connection()) {
        // A round trip: the server's state, including releases Qt has not read yet.
        const xcb_query_pointer_cookie_t cookie =
            xcb_query_pointer(c, xcb_window_t(window.winId()));
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, cookie, nullptr);
        const bool held = reply && (reply->mask & XCB_BUTTON_MASK_1);
        std::free(reply);
        return held;
    }
#else
    Q_UNUSED(window);
#endif
    // Not on X11, or no connection: Qt's down stands.
    return true;
}

void cancelSystemMoveResize(QWindow &window)
{
#ifdef QUELVARO_WITH_XCB
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    const xcb_atom_t atom = moveResizeAtom(c);
    if (atom == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = atom;
    message.data.data32[2] = 11; // _NET_WM_MOVERESIZE_CANCEL
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Sent to the root with the substructure masks, as EWMH asks of client messages meant for the
    // window manager.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
#else
    Q_UNUSED(window);
#endif
}

} // namespace quelvaro::shell::pointer
