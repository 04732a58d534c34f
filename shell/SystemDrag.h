#pragma once

#include <QtCore/qnamespace.h>

class QWindow;

namespace quelvaro::shell {

// The system's interactive move or resize from the current pointer
// position, started only while the primary button is really held and the
// window is not maximized. Where the system refuses (no window manager),
// the window follows the pointer itself until the primary button is released.
void startMove(QWindow &window);
void startResize(QWindow &window, Qt::Edges edges);

} // namespace quelvaro::shell
