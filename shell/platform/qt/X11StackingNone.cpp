#include "shell/platform/qt/X11Stacking.h"

namespace quelvaro::shell::x11 {

// Built where Qt has no X11 support: the portable calls do the work.
bool requestAbove(const QWindow &, bool)
{
    return false;
}

ActiveWindow activeWindow(const QWindow &)
{
    return ActiveWindow::Unknown;
}

bool atRoot(const QWindow &)
{
    return true;
}

bool compositorRunning()
{
    return false;
}

} // namespace quelvaro::shell::x11
