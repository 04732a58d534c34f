// Where a window that has lost its screen goes: the nearest place wholly on the nearest screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

namespace quelvaro::shell {

// The new top-left corner for a window lying wholly or mostly (more than
// half its area) off every screen: at its own size, the nearest place wholly
// on the nearest screen, or at that screen's top left where the window is
// larger. None while at least half of it is on the screens, or without any.
// All in physical pixels.
std::optional<QPoint> keptOnScreen(const QRect &window, const QList<QRect> &screens);

// The screens' bounds in physical pixels.
QList<QRect> physicalScreens();

} // namespace quelvaro::shell
