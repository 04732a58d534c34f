/*
 * Tells whether two 32-bit images, placed at the given points, share a pixel where both alphas are
 * non-zero. Only their intersection is scanned, and the first shared pixel ends the search; with
 * no intersection the loops never run.
 */
#include "view/paint/PixelOverlap.h"

namespace quelvaro::view {

bool pixelsOverlap(const QImage &a, QPoint aAt, const QImage &b, QPoint bAt)
{
    const QRect both = QRect(aAt, a.size()) & QRect(bAt, b.size());
    for (int y = both.top(); y <= both.bottom(); ++y) {
        const auto *u = reinterpret_cast<const QRgb *>(a.constScanLine(y - aAt.y()));
        const auto *o = reinterpret_cast<const QRgb *>(b.constScanLine(y - bAt.y()));
        for (int x = both.left(); x <= both.right(); ++x) {
            if (qAlpha(u[x - aAt.x()]) && qAlpha(o[x - bAt.x()]))
                return true;
        }
    }
    return false;
}

} // namespace quelvaro::view
