// Whether two premultiplied images placed in one pixel grid cover a pixel in common.
#pragma once

#include <QImage>
#include <QPoint>

namespace quelvaro::view {

// True where some pixel has alpha in both `a` (its top left at `aAt`) and
// `b` (at `bAt`); both ARGB32 premultiplied, the places in device pixels.
bool pixelsOverlap(const QImage &a, QPoint aAt, const QImage &b, QPoint bAt);

} // namespace quelvaro::view
