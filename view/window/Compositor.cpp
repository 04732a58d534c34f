/*
 * Forwards the view's two compositing questions to the shell's platform layer and adds nothing of
 * its own.
 */
#include "view/window/Compositor.h"

#include "shell/platform/PlatformWindow.h"

namespace quelvaro::view::compositor {

bool blendsWindowOpacity()
{
    return shell::windowOpacityComposited();
}

bool clearPixelsPassClicks()
{
    return quelvaro::shell::clearPixelsPassClicks();
}

} // namespace quelvaro::view::compositor
