#pragma once

class QWindow;

namespace quelvaro::shell::pointer {

// Whether the primary button is down at the system right now. Qt's own
// button state lags behind: a release still queued reads as "down".
bool primaryHeld(QWindow &window);

// Ends the system's interactive move or resize of `window`. For the case
// where the release reached the window instead of the system's move loop,
// which would otherwise wait for a release that already happened.
void cancelSystemMoveResize(QWindow &window);

} // namespace quelvaro::shell::pointer
