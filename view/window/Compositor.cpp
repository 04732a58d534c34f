#include "window/Compositor.h"

#include "platform/PlatformWindow.h"

namespace quelvaro::compositor {

bool blendsWindowOpacity()
{
    return windowOpacityComposited();
}

bool clearPixelsPassClicks()
{
    return quelvaro::clearPixelsPassClicks();
}

} // namespace quelvaro::compositor
