#include "shell/platform/qt/X11Stacking.h"

namespace quelvaro::shell::x11 {

// Built where Qt has no X11 support: the portable calls do the work.
bool requestAbove(const QWindow &, bool)
{
    return false;
}

bool compositorRunning()
{
    return false;
}

} // namespace quelvaro::shell::x11
