#include "shell/platform/PointerButtons.h"

#include <QWindow>

#include <windows.h>

namespace quelvaro::shell::pointer {

bool primaryHeld(QWindow &)
{
    // The physical button, whichever side the user made primary.
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

void cancelSystemMoveResize(QWindow &)
{
    // The system's move loop polls the button itself and ends on its own.
}

} // namespace quelvaro::shell::pointer
