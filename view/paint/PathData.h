#pragma once

#include <QPainterPath>
#include <QStringView>

namespace quelvaro::view {

// Builds a painter path from compact path data: the commands M, L, H, V, C,
// A and Z, upper case absolute and lower case relative, with implicit
// repetition. Elliptical arcs become cubic Béziers of at most a quarter turn
// each. Parsing stops at the first malformed token and keeps what came before.
QPainterPath pathFromData(QStringView data);

} // namespace quelvaro::view
