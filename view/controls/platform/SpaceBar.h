// The space bar as the system's keyboard layer names it.
#pragma once

#include <QtGlobal>

namespace quelvaro::view {

// Whether a key's native scan code is the space bar's, whatever character
// the keyboard layout maps it to. False where the system gives no scan code.
bool isSpaceBarScanCode(quint32 nativeScanCode);

} // namespace quelvaro::view
