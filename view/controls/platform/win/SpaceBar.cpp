// The space bar on Windows: its set-1 scan code.
#include "view/controls/platform/SpaceBar.h"

namespace quelvaro::view {

bool isSpaceBarScanCode(quint32 nativeScanCode)
{
    return nativeScanCode == 0x39;
}

} // namespace quelvaro::view
