/*
 * Blurs an 8-bit alpha image with a separable Gaussian of radius ceil(3σ). The kernel runs down
 * the columns into a float buffer, then along the rows, rounding back to bytes. Pixels outside the
 * image count as zero in both passes, so edges fade toward transparent.
 */
#include "GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelvaro {

namespace {

std::vector<float> kernel(qreal sigma)
{
    // Radius is at least 1: sigma 1.5 gives radius 5 and 11 taps. The weights are normalised to
    // sum to 1, so a uniform area keeps its value.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> k(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        k[i + radius] = float(v);
        sum += v;
    }
    for (float &v : k)
        v = float(v / sum);
    return k;
}

} // namespace

QImage gaussianBlurAlpha(const QImage &alpha, qreal sigma)
{
    Q_ASSERT(alpha.format() == QImage::Format_Alpha8);
    // Tiny sigmas and null images come back unchanged.
    if (sigma <= 0.01 || alpha.isNull())
        return alpha;
    const int w = alpha.width();
    const int h = alpha.height();
    const std::vector<float> k = kernel(sigma);
    const int r = int(k.size() / 2);

    // Vertical pass into floats: whole rows at a time, so the inner loop runs
    // along memory and vectorises.
    std::vector<float> mid(size_t(w) * h, 0.f);
    for (int y = 0; y < h; ++y) {
        float *out = mid.data() + size_t(y) * w;
        // Rows beyond the edges are skipped, the same as adding zeros.
        const int lo = std::max(0, y - r);
        const int hi = std::min(h - 1, y + r);
        for (int sy = lo; sy <= hi; ++sy) {
            const float weight = k[sy - y + r];
            const uchar *in = alpha.constScanLine(sy);
            for (int x = 0; x < w; ++x)
                out[x] += weight * in[x];
        }
    }

    // Horizontal pass over a zero-padded row.
    QImage result(w, h, QImage::Format_Alpha8);
    // r zeros on each side let every pixel take all taps without bounds checks.
    std::vector<float> padded(size_t(w) + 2 * r, 0.f);
    for (int y = 0; y < h; ++y) {
        std::copy_n(mid.data() + size_t(y) * w, w, padded.data() + r);
        uchar *out = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float *p = padded.data() + x;
            float acc = 0.f;
            for (size_t i = 0; i < k.size(); ++i)
                acc += k[i] * p[i];
            // Adding 0.5 before truncation rounds to the nearest byte.
            out[x] = uchar(std::clamp(acc + 0.5f, 0.f, 255.f));
        }
    }
    // Keeps the device pixel ratio, so the result draws at the input's logical size.
    result.setDevicePixelRatio(alpha.devicePixelRatio());
    return result;
}

} // namespace quelvaro
