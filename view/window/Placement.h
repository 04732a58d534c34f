#pragma once

#include "shell/WindowTypes.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quelvaro::view::placement {

// Logical pixels.
inline constexpr double StartLeftOffset = 420; // from the primary monitor's right edge
inline constexpr double StartTopOffset = 56;   // from its top edge
inline constexpr QSizeF EnlargedSize{400, 510};
inline constexpr QSizeF MinimumWhileOpen{360, 430};
inline constexpr QSizeF NormalMinimum{110, 56};

// The monitor's scale factor, or `fallback` when it reports none (missing,
// zero or not a number).
double monitorScale(const shell::MonitorInfo &monitor, double fallback);

// The monitor's rectangle in logical pixels, by its own scale factor or `fallback`.
QRectF logicalBounds(const shell::MonitorInfo &monitor, double fallback);

// Where the window's top-left corner goes at start-up: near the top right of
// the primary monitor. Only the monitor's left, top and width count.
QPointF startPosition(const shell::MonitorInfo &primary);

// Where the enlarged window's top-left corner goes: it stays at `from` when
// an enlarged window fits there on the monitor, else it is pushed left and up
// just enough; on a monitor too small for it the left and top edges win.
// Without a monitor it stays.
QPointF enlargedPosition(QPointF from, const std::optional<QRectF> &monitor);

} // namespace quelvaro::view::placement
