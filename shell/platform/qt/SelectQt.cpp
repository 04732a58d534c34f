#include "platform/qt/QtPlatformWindow.h"

namespace quelvaro {

// Built where no native layer exists; the Windows build uses its own.
std::unique_ptr<PlatformWindow> createPlatformWindow(QWindow &window)
{
    return std::make_unique<QtPlatformWindow>(window);
}

} // namespace quelvaro
