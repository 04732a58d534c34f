#pragma once

class QWindow;

namespace quelvaro::shell::x11 {

// Asks the window manager to keep `window` above normal windows (on) or not,
// and with on also to put it on top of the other windows kept above, as a
// pager would; the window is neither moved nor activated. Both are asked on
// every call, whatever state the window is believed to be in. False, with
// nothing sent, when the program does not run on X11 or the window is not
// on the screen.
bool requestAbove(const QWindow &window, bool on);

// The window the window manager has active, as far as stacking cares.
enum class ActiveWindow
{
    Unknown, // not on X11, or the manager does not say
    None,
    Own,
    FullScreen, // another program's, in the full-screen state
    Ordinary,
};

// Two round trips to the server.
ActiveWindow activeWindow(const QWindow &own);

// Whether the window is a child of the root window, as it is once a
// reparenting window manager has let go of it; true where it cannot be told.
bool atRoot(const QWindow &window);

// Whether a compositing manager runs on the program's X screen; false when
// the program does not run on X11. One round trip to the server.
bool compositorRunning();

} // namespace quelvaro::shell::x11
