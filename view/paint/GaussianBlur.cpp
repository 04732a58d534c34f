#include "view/paint/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelvaro::view {

namespace {

std::vector<float> kernel(qreal sigma)
{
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

namespace {

QImage blurDirect(const QImage &alpha, qreal sigma);

// Mean of each f x f block (blocks past the edge count as transparent).
QImage shrink(const QImage &alpha, int f)
{
    const int w = (alpha.width() + f - 1) / f;
    const int h = (alpha.height() + f - 1) / f;
    QImage out(w, h, QImage::Format_Alpha8);
    std::vector<int> sums(static_cast<size_t>(w));
    for (int by = 0; by < h; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = by * f; y < std::min(alpha.height(), (by + 1) * f); ++y) {
            const uchar *in = alpha.constScanLine(y);
            for (int x = 0; x < alpha.width(); ++x)
                sums[size_t(x / f)] += in[x];
        }
        uchar *o = out.scanLine(by);
        const int area = f * f;
        for (int x = 0; x < w; ++x)
            o[x] = uchar((sums[size_t(x)] + area / 2) / area);
    }
    return out;
}

// Bilinear enlargement by f back to w x h, sample centres aligned. The image
// may be a band of a wider one starting at block `firstBlock`: positions are
// taken from the whole image's coordinates, so a band gives the same bits.
QImage grow(const QImage &small, int f, int w, int h, int firstBlock)
{
    QImage out(w, h, QImage::Format_Alpha8);
    const int sw = small.width();
    const int sh = small.height();
    std::vector<int> x0(static_cast<size_t>(w));
    std::vector<float> fx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const int gx = x + firstBlock * f;
        const float u = std::max(0.f, std::max(0.f, (gx + 0.5f) / f - 0.5f) - float(firstBlock));
        x0[size_t(x)] = std::min(sw - 1, int(u));
        fx[size_t(x)] = u - float(x0[size_t(x)]);
    }
    for (int y = 0; y < h; ++y) {
        const float v = std::max(0.f, (y + 0.5f) / f - 0.5f);
        const int y0 = std::min(sh - 1, int(v));
        const int y1 = std::min(sh - 1, y0 + 1);
        const float fy = v - float(y0);
        const uchar *r0 = small.constScanLine(y0);
        const uchar *r1 = small.constScanLine(y1);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int a = x0[size_t(x)];
            const int b = std::min(sw - 1, a + 1);
            const float t = fx[size_t(x)];
            const float top = r0[a] + t * (r0[b] - r0[a]);
            const float bottom = r1[a] + t * (r1[b] - r1[a]);
            o[x] = uchar(top + fy * (bottom - top) + 0.5f);
        }
    }
    return out;
}

} // namespace

namespace {

// The reduction factor of a wide blur, 1 for a direct one.
int reduction(qreal sigma)
{
    return sigma > 3 ? std::max(2, int(sigma / 2)) : 1;
}

QImage blur(const QImage &alpha, qreal sigma, int firstBlock)
{
    Q_ASSERT(alpha.format() == QImage::Format_Alpha8);
    if (sigma <= 0.01 || alpha.isNull())
        return alpha;
    // Wide blurs run on a reduced copy: its block mean and the bilinear
    // enlargement add variance f^2/12 and f^2/6, so the reduced blur is
    // narrowed to keep the total variance sigma^2. The cost then no longer
    // grows with the radius (a full-screen glow costs what a small one does).
    if (const int f = reduction(sigma); f > 1) {
        const qreal reduced = std::sqrt(sigma * sigma - f * f / 4.0) / f;
        QImage blurred = blurDirect(shrink(alpha, f), reduced);
        QImage out = grow(blurred, f, alpha.width(), alpha.height(), firstBlock);
        out.setDevicePixelRatio(alpha.devicePixelRatio());
        return out;
    }
    return blurDirect(alpha, sigma);
}

} // namespace

QImage gaussianBlurAlpha(const QImage &alpha, qreal sigma)
{
    return blur(alpha, sigma, 0);
}

int gaussianBlurReach(qreal sigma)
{
    if (sigma <= 0.01)
        return 0;
    const int f = reduction(sigma);
    if (f == 1)
        return std::max(1, int(std::ceil(3 * sigma)));
    // The reduced kernel, the block and the interpolation's neighbour.
    const qreal reduced = std::sqrt(sigma * sigma - f * f / 4.0) / f;
    return (std::max(1, int(std::ceil(3 * reduced))) + 2) * f;
}

void gaussianBlurAlphaColumns(const QImage &alpha, qreal sigma, int x0, int x1, QImage &out)
{
    Q_ASSERT(alpha.format() == QImage::Format_Alpha8 && out.format() == QImage::Format_Alpha8);
    Q_ASSERT(alpha.size() == out.size());
    const int w = alpha.width();
    x0 = std::clamp(x0, 0, w);
    x1 = std::clamp(x1, 0, w);
    if (x0 >= x1)
        return;
    // A band wide enough that its edges, where it differs from the whole,
    // lie beyond the kernel's reach of the wanted columns; aligned to the
    // reduction's blocks, so the blocks are the whole image's.
    const int f = reduction(sigma);
    const int reach = gaussianBlurReach(sigma);
    const int b0 = std::max(0, x0 - 2 * reach) / f * f;
    const int b1 = std::min(w, (x1 + 2 * reach + f - 1) / f * f);
    const QImage band = blur(alpha.copy(b0, 0, b1 - b0, alpha.height()), sigma, b0 / f);
    for (int y = 0; y < alpha.height(); ++y)
        std::copy_n(band.constScanLine(y) + (x0 - b0), x1 - x0, out.scanLine(y) + x0);
}

namespace {

QImage blurDirect(const QImage &alpha, qreal sigma)
{
    const int w = alpha.width();
    const int h = alpha.height();
    const std::vector<float> k = kernel(sigma);
    const int r = int(k.size() / 2);

    // Vertical pass into floats: whole rows at a time, so the inner loop runs
    // along memory and vectorises.
    std::vector<float> mid(size_t(w) * h, 0.f);
    for (int y = 0; y < h; ++y) {
        float *out = mid.data() + size_t(y) * w;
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
    std::vector<float> padded(size_t(w) + 2 * r, 0.f);
    for (int y = 0; y < h; ++y) {
        std::copy_n(mid.data() + size_t(y) * w, w, padded.data() + r);
        uchar *out = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float *p = padded.data() + x;
            float acc = 0.f;
            for (size_t i = 0; i < k.size(); ++i)
                acc += k[i] * p[i];
            out[x] = uchar(std::clamp(acc + 0.5f, 0.f, 255.f));
        }
    }
    result.setDevicePixelRatio(alpha.devicePixelRatio());
    return result;
}

} // namespace

} // namespace quelvaro::view
