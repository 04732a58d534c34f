#include "shell/platform/qt/QtPlatformWindow.h"
#include "shell/platform/qt/X11Stacking.h"

namespace quelvaro::shell {

// Built where no native layer exists; the Windows build uses its own.
std::unique_ptr<PlatformWindow> createPlatformWindow(QWindow &window)
{
    return std::make_unique<QtPlatformWindow>(window);
}

bool windowOpacityComposited()
{
    // Elsewhere than on X11 with a compositing manager, window opacity is
    // not known to be blended.
    return x11::compositorRunning();
}

bool clearPixelsPassClicks()
{
    // X11 and Wayland route the pointer by the window's shape, not its pixels.
    return false;
}

} // namespace quelvaro::shell
