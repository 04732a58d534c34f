/*
 * Bypass needs topmost; while the window is not shown, is focused or is held, the state stays as
 * it is; otherwise a full-screen active window turns it on, an ordinary or absent one turns it
 * off, and anything else keeps it.
 */
#include "shell/platform/qt/ManagerBypass.h"

namespace quelvaro::shell {

bool bypassManager(bool bypassing, const BypassFacts &facts)
{
    if (!facts.topmost)
        return false;
    if (!facts.shown || facts.focused || facts.held)
        return bypassing;
    switch (facts.active) {
    case x11::ActiveWindow::FullScreen:
        return true;
    case x11::ActiveWindow::Ordinary:
    case x11::ActiveWindow::None:
        return false;
    case x11::ActiveWindow::Own:
    case x11::ActiveWindow::Unknown:
        break;
    }
    return bypassing;
}

} // namespace quelvaro::shell
