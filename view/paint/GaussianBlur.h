#pragma once

#include <QImage>

namespace quelvaro::view {

// Separable Gaussian blur of an 8-bit alpha image (Format_Alpha8) with
// standard deviation `sigma` in pixels; the kernel reaches 3 sigma (wide
// blurs run on a reduced copy with the same total variance). Pixels
// beyond the edges count as transparent. Returns an image of the same size.
QImage gaussianBlurAlpha(const QImage &alpha, qreal sigma);

// How many pixels a change of the input spreads to either side in the blur.
int gaussianBlurReach(qreal sigma);

// Recomputes columns [x0, x1) of `out`, the blur of `alpha` (same size), to
// exactly what gaussianBlurAlpha gives there, blurring only a band around
// them: for a change of the input confined to a few columns.
void gaussianBlurAlphaColumns(const QImage &alpha, qreal sigma, int x0, int x1, QImage &out);

} // namespace quelvaro::view
