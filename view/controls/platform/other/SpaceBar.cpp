// The space bar where the system's scan codes are not known here: by its key alone.
#include "view/controls/platform/SpaceBar.h"

namespace quelvaro::view {

bool isSpaceBarScanCode(quint32)
{
    return false;
}

} // namespace quelvaro::view
