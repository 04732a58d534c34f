// When the window leaves the window manager's hands to stay above a focused full-screen window.
#pragma once

#include "shell/platform/qt/X11Stacking.h"

namespace quelvaro::shell {

// Window managers stack a focused full-screen window above every window
// kept above, so only a window they do not manage can lie over a slide show.
// Such a window loses the manager's move, minimize and taskbar button, so it
// is one only while a full-screen window of another program is active.
struct BypassFacts
{
    bool topmost = false;
    // Visible and not minimized: a window mapped again would show itself.
    bool shown = false;
    // The window has the keyboard: mapping it again would lose it.
    bool focused = false;
    // The primary button is down, perhaps moving or resizing the window.
    bool held = false;
    x11::ActiveWindow active = x11::ActiveWindow::Unknown;
};

// Whether the window should bypass the manager from now on, given whether it does.
bool bypassManager(bool bypassing, const BypassFacts &facts);

} // namespace quelvaro::shell
