// The space bar on Linux: its XKB keycode, under X11 and Wayland alike.
#include "view/controls/platform/SpaceBar.h"

namespace quelvaro::view {

bool isSpaceBarScanCode(quint32 nativeScanCode)
{
    return nativeScanCode == 65;
}

} // namespace quelvaro::view
