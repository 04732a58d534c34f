#pragma once

#include <QImage>

namespace quelvaro {

// Separable Gaussian blur of an 8-bit alpha image (Format_Alpha8) with
// standard deviation `sigma` in pixels; the kernel reaches 3 sigma (wide
// blurs run on a reduced copy with the same total variance). Pixels
// beyond the edges count as transparent. Returns an image of the same size.
QImage gaussianBlurAlpha(const QImage &alpha, qreal sigma);

} // namespace quelvaro
