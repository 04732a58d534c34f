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

// Whether a compositing manager runs on the program's X screen; false when
// the program does not run on X11. One round trip to the server.
bool compositorRunning();

} // namespace quelvaro::shell::x11
