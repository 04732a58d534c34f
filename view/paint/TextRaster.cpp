/*
 * Rasterises a line of text on the CPU. draw() sizes the images with margins for overhang and
 * shadow reach, then redraws every column. redrawCells() redraws only the columns of changed cells
 * while the layout holds, and tintGlyphs() colours the coverage. layer() puts the glyphs over the
 * shadows only when it is asked after a change. redraw() is the shared core: it repaints the
 * coverage in a column range, blurs each shadow there again and restacks the shadows over a wider
 * range.
 */
#include "view/paint/TextRaster.h"

#include "view/paint/GaussianBlur.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace quelvaro::view {

namespace {

// Coverage to premultiplied colour through a table: 256 products per colour
// in place of three per pixel.
void tint(const QImage &alpha, QRgb c, QImage &out, int x0 = 0, int x1 = INT_MAX)
{
    x0 = std::clamp(x0, 0, alpha.width());
    x1 = std::clamp(x1, 0, alpha.width());
    QRgb table[256];
    const uint ca = qAlpha(c);
    for (uint v = 0; v < 256; ++v) {
        // Rounded division by 255: coverage 128 at colour alpha 255 gives a = (128*255+127)/255 =
        // 128; each channel is then scaled by a, so the entry is premultiplied.
        const uint a = (v * ca + 127) / 255;
        table[v] = qRgba((qRed(c) * a + 127) / 255, (qGreen(c) * a + 127) / 255,
                         (qBlue(c) * a + 127) / 255, a);
    }
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Only columns x0 to x1 are written; the rest of out keeps what it held.
        for (int x = x0; x < x1; ++x)
            dst[x] = table[in[x]];
    }
}

} // namespace

const TextLine &TextRaster::layout(const QFont &font, qreal spacing, bool tabular)
{
    struct Entry
    {
        QFont font;
        qreal spacing;
        bool tabular;
        std::unique_ptr<TextLine> line;
    };
    // The cache is searched linearly and nothing is removed from it; each entry holds a
    // unique_ptr, so returned references stay valid when the vector grows.
    static std::vector<Entry> cache;
    for (const Entry &e : cache) {
        if (e.font == font && e.spacing == spacing && e.tabular == tabular)
            return *e.line;
    }
    cache.push_back({font, spacing, tabular, std::make_unique<TextLine>(font, spacing, tabular)});
    return *cache.back().line;
}

void TextRaster::draw(const TextLine &line, qreal fontSize, std::vector<TextShadow> shadows,
                      const QString &text, qreal dpr)
{
    m_line = &line;
    m_fontSize = fontSize;
    m_shadows = std::move(shadows);
    m_dpr = dpr;

    // A layout measured at 32 px and drawn at 48 gives scale 1.5.
    const qreal scale = m_fontSize / line.pixelSize();
    const qreal w = line.width(text) * scale;
    const qreal h = m_fontSize;

    // Room for glyphs overhanging the line box and for the widest shadow.
    qreal reach = 0;
    for (const TextShadow &s : m_shadows)
        reach = std::max(reach, 3 * s.sigma() + std::max(std::abs(s.x), std::abs(s.y)));
    // At h 48 and reach 16: mx = ceil(7.2 + 16 + 1) = 25 and my = ceil(12 + 17) = 29.
    const qreal mx = std::ceil(0.15 * h + reach + 1);
    const qreal my = std::ceil(0.25 * h + reach + 1);
    m_imageRect = QRectF(-mx, -my, w + 2 * mx, h + 2 * my);

    const QSize px(std::max(1, int(std::ceil(m_imageRect.width() * m_dpr))),
                   std::max(1, int(std::ceil(m_imageRect.height() * m_dpr))));
    m_mask = QImage(px, QImage::Format_Alpha8);
    m_shadowImage = QImage(px, QImage::Format_ARGB32_Premultiplied);
    m_blurred.assign(m_shadows.size(), QImage(px, QImage::Format_Alpha8));
    m_text = text;
    redraw(0, px.width());
}

TextRaster::CellUpdate TextRaster::redrawCells(const QString &text)
{
    // Only when the new text lays out in the same cells as the drawn one:
    // then the image keeps its size and only the changed cells' columns,
    // with the blur's reach around them, are drawn again.
    if (!m_line)
        return CellUpdate::Relayout;
    // Tabular digits give "11:11" and "00:00" equal cells, so only the changed characters count.
    const std::vector<TextLine::Cell> was = m_line->cells(m_text);
    const std::vector<TextLine::Cell> now = m_line->cells(text);
    if (was.size() != now.size() || text.isEmpty() || m_mask.isNull())
        return CellUpdate::Relayout;
    int first = -1;
    int last = -1;
    for (size_t i = 0; i < now.size(); ++i) {
        if (was[i].x != now[i].x || was[i].width != now[i].width)
            return CellUpdate::Relayout;
        if (was[i].ch != now[i].ch) {
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    // Stored before redraw(), which draws from m_text.
    m_text = text;
    if (first < 0)
        return CellUpdate::Unchanged;
    // Glyphs may overhang their cells as far as the image's margin allows.
    const qreal scale = m_fontSize / m_line->pixelSize();
    const qreal overhang = glyphOverhang();
    // Device columns counted from the image's left edge: the margin, then the changed span scaled,
    // widened by the overhang on each side.
    const qreal left = -m_imageRect.left() + now[size_t(first)].x * scale - overhang;
    const qreal right =
        -m_imageRect.left() + (now[size_t(last)].x + now[size_t(last)].width) * scale + overhang;
    redraw(int(std::floor(left * m_dpr)), int(std::ceil(right * m_dpr)));
    return CellUpdate::Redrawn;
}

qreal TextRaster::glyphOverhang() const
{
    // The same 15% of the height that draw() leaves as horizontal margin.
    return 0.15 * m_fontSize;
}

void TextRaster::redraw(int x0, int x1)
{
    const int width = m_mask.width();
    const int height = m_mask.height();
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    if (x0 >= x1)
        return;
    const TextLine &line = *m_line;
    const qreal scale = m_fontSize / line.pixelSize();
    const qreal mx = -m_imageRect.left();
    const qreal my = -m_imageRect.top();

    // The glyph coverage in the columns, every glyph reaching them drawn in
    // order as the whole line would be.
    {
        QPainter p(&m_mask);
        // Source mode clears the columns; SourceOver then lets overlapping glyphs add up.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(x0, 0, x1 - x0, height), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setClipRect(QRect(x0, 0, x1 - x0, height));
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(m_dpr, m_dpr);
        p.translate(mx, my);
        p.scale(scale, scale);
        p.setFont(line.font());
        p.setPen(Qt::black);
        const qreal baseline = line.baseline();
        // The column range mapped back through dpr, margin and scale, widened so that glyphs
        // overhanging into it are drawn too.
        const qreal reach = glyphOverhang() / scale;
        const qreal from = (x0 / m_dpr - mx) / scale - reach;
        const qreal to = (x1 / m_dpr - mx) / scale + reach;
        const QFontMetricsF metrics(line.font());
        for (const TextLine::Cell &cell : line.cells(m_text)) {
            if (cell.x + cell.width < from || cell.x > to)
                continue;
            // Each glyph centred in its cell: digits share one advance.
            const qreal own = metrics.horizontalAdvance(cell.ch);
            p.drawText(QPointF(cell.x + (cell.width - own) / 2, baseline), QString(cell.ch));
        }
    }

    // Each shadow's blur where the coverage changed, within its reach; then
    // the stack of shadows again wherever one of them moved.
    int s0 = x0;
    int s1 = x1;
    for (size_t i = 0; i < m_shadows.size(); ++i) {
        const qreal sigma = m_shadows[i].sigma() * m_dpr;
        const int reach = gaussianBlurReach(sigma);
        // The full range blurs the whole mask; otherwise only columns within the blur's reach are
        // recomputed into the existing image.
        if (x0 == 0 && x1 == width)
            m_blurred[i] = gaussianBlurAlpha(m_mask, sigma);
        else
            gaussianBlurAlphaColumns(m_mask, sigma, x0 - reach, x1 + reach, m_blurred[i]);
        // The horizontal offset moves the blur on screen, so the restack range widens by it,
        // rounded up, plus one pixel.
        const int shift = int(std::ceil(std::abs(m_shadows[i].x * m_dpr))) + 1;
        s0 = std::min(s0, x0 - reach - shift);
        s1 = std::max(s1, x1 + reach + shift);
    }
    s0 = std::clamp(s0, 0, width);
    s1 = std::clamp(s1, 0, width);
    {
        QPainter p(&m_shadowImage);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(s0, 0, s1 - s0, height), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setClipRect(QRect(s0, 0, s1 - s0, height));
        if (!m_text.isEmpty()) {
            // Only the columns that tint() writes are filled; the clip keeps the shifted,
            // unwritten columns out of the result.
            QImage layer(m_mask.size(), QImage::Format_ARGB32_Premultiplied);
            // The last shadow is painted first: the first listed lies on top.
            for (size_t i = m_shadows.size(); i-- > 0;) {
                const TextShadow &s = m_shadows[i];
                const int shift = int(std::ceil(std::abs(s.x * m_dpr))) + 1;
                tint(m_blurred[i], s.color.rgba(), layer, s0 - shift, s1 + shift);
                p.drawImage(QPointF(s.x * m_dpr, s.y * m_dpr), layer);
            }
        }
    }
    m_layerDirty = true;
    ++m_blurCount;
}

void TextRaster::tintGlyphs(QRgb colour)
{
    // A new image is made only when the mask's size changed; otherwise every pixel is overwritten
    // in place.
    if (m_glyphImage.size() != m_mask.size())
        m_glyphImage = QImage(m_mask.size(), QImage::Format_ARGB32_Premultiplied);
    tint(m_mask, colour, m_glyphImage);
    m_layerDirty = true;
}

QImage TextRaster::layer() const
{
    if (!m_layerDirty)
        return m_layer;
    m_layerDirty = false;
    if (m_shadowImage.isNull() || m_glyphImage.isNull()) {
        m_layer = QImage();
        return m_layer;
    }
    // A copy, so that the shadow image stays free of glyphs for later partial redraws.
    m_layer = m_shadowImage.copy();
    {
        QPainter p(&m_layer);
        p.drawImage(0, 0, m_glyphImage);
    }
    m_layer.setDevicePixelRatio(m_dpr);
    return m_layer;
}

} // namespace quelvaro::view
