#include "face/FaceText.h"

#include "Theme.h"
#include "face/FitText.h"
#include "face/TextLine.h"
#include "paint/GaussianBlur.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace quelvaro {

namespace {

// Text is laid out once at the probe size and drawn scaled: the outlines
// are unhinted, so the drawn text has exactly the width the fit assumed.
constexpr qreal LayoutSize = FitText::ProbeSize;

const TextLine &layoutFor(FaceText::Stack stack, qreal spacing, bool tabular)
{
    struct Entry
    {
        FaceText::Stack stack;
        qreal spacing;
        bool tabular;
        std::unique_ptr<TextLine> line;
    };
    static std::vector<Entry> cache;
    for (const Entry &e : cache) {
        if (e.stack == stack && e.spacing == spacing && e.tabular == tabular)
            return *e.line;
    }
    QFont font = stack == FaceText::Display ? Theme::displayFont() : Theme::uiFont();
    font.setPixelSize(int(LayoutSize));
    cache.push_back({stack, spacing, tabular, std::make_unique<TextLine>(font, spacing, tabular)});
    return *cache.back().line;
}

// Coverage to premultiplied colour through a table: 256 products per colour
// in place of three per pixel.
void tint(const QImage &alpha, QRgb c, QImage &out, int x0 = 0, int x1 = INT_MAX)
{
    x0 = std::clamp(x0, 0, alpha.width());
    x1 = std::clamp(x1, 0, alpha.width());
    QRgb table[256];
    const uint ca = qAlpha(c);
    for (uint v = 0; v < 256; ++v) {
        const uint a = (v * ca + 127) / 255;
        table[v] = qRgba((qRed(c) * a + 127) / 255, (qGreen(c) * a + 127) / 255,
                         (qBlue(c) * a + 127) / 255, a);
    }
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = x0; x < x1; ++x)
            dst[x] = table[in[x]];
    }
}

// The two image nodes and the textures they show, owned here so that a
// replaced texture is freed exactly once on every backend.
struct FaceNode : QSGNode
{
    QSGImageNode *shadow = nullptr;
    QSGImageNode *glyphs = nullptr;
    std::unique_ptr<QSGTexture> shadowTexture;
    std::unique_ptr<QSGTexture> glyphTexture;
};

} // namespace

FaceText::FaceText(QQuickItem *parent)
    : QQuickItem(parent), m_colour(qRgba(255, 255, 255, 255), [this] {
          m_colourDirty = true;
          polish();
          update();
      })
{
    setFlag(ItemHasContents);
    updateImplicitSize();
    // Unscaled, the images are copied pixel for pixel; scaled (the entry),
    // they are filtered. Only the switch between the two needs a new node state.
    connect(this, &QQuickItem::scaleChanged, this, [this] {
        if ((scale() == 1) != m_unscaledNode)
            update();
    });
}

FaceText::~FaceText() = default;

void FaceText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A new text of the same layout only redraws the cells that changed.
    m_textDirty = true;
    updateImplicitSize();
    polish();
    update();
    emit textChanged();
}

void FaceText::setFontSize(qreal size)
{
    if (qFuzzyCompare(size, m_fontSize) || size <= 0)
        return;
    m_fontSize = size;
    invalidateShape();
    emit fontSizeChanged();
}

void FaceText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();

    m_colour.setTarget(color.rgba(), isVisible() && window() ? m_transitionMs : 0);
}

void FaceText::setColorTransitionMs(int ms)
{
    if (ms == m_transitionMs)
        return;
    m_transitionMs = ms;
    emit colorTransitionMsChanged();
}

void FaceText::setShadows(const QVariantList &shadows)
{
    std::vector<TextShadow> list = TextShadow::fromList(shadows);
    if (list == m_shadows)
        return;
    m_shadows = std::move(list);
    invalidateShape();
    emit shadowsChanged();
}

void FaceText::setStack(Stack stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    invalidateShape();
    emit layoutChanged();
}

void FaceText::setLetterSpacing(qreal spacing)
{
    if (spacing == m_letterSpacing)
        return;
    m_letterSpacing = spacing;
    invalidateShape();
    emit layoutChanged();
}

void FaceText::setTabular(bool tabular)
{
    if (tabular == m_tabular)
        return;
    m_tabular = tabular;
    invalidateShape();
    emit layoutChanged();
}

void FaceText::setFlat(bool flat)
{
    if (flat == m_flat)
        return;
    m_flat = flat;
    update();
    emit flatChanged();
}

QImage FaceText::layerImage() const
{
    if (m_layerDirty)
        compose();
    return m_layerImage;
}

void FaceText::compose() const
{
    m_layerDirty = false;
    if (m_shadowImage.isNull() || m_glyphImage.isNull()) {
        m_layerImage = QImage();
        return;
    }
    m_layerImage = m_shadowImage.copy();
    {
        QPainter p(&m_layerImage);
        p.drawImage(0, 0, m_glyphImage);
    }
    m_layerImage.setDevicePixelRatio(m_dpr);
}

QRectF FaceText::nodeRect() const
{
    // The images lie on whole device pixels of the window.
    const QPointF scenePos = parentItem() ? parentItem()->mapToScene(position()) : position();
    return QRectF(QPointF(layerOrigin()) / m_dpr - scenePos, QSizeF(m_mask.size()) / m_dpr);
}

QPoint FaceText::layerOrigin() const
{
    const QPointF scenePos = parentItem() ? parentItem()->mapToScene(position()) : position();
    const QPointF device = (scenePos + m_imageRect.topLeft()) * m_dpr;
    return QPoint(int(std::round(device.x())), int(std::round(device.y())));
}

void FaceText::invalidateShape()
{
    m_shapeDirty = true;
    updateImplicitSize();
    polish();
    update();
}

void FaceText::updateImplicitSize()
{
    const TextLine &line = layoutFor(m_stack, m_letterSpacing, m_tabular);
    const qreal scale = m_fontSize / LayoutSize;
    setImplicitSize(line.width(m_text) * scale, m_fontSize);
}

void FaceText::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        m_shapeDirty = true;
        polish();
        update();
    }
    QQuickItem::itemChange(change, value);
}

void FaceText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    // The images are placed on whole device pixels from the item's position.
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.topLeft() != oldGeometry.topLeft()) {
        update();
        emit layerChanged();
    }
}

void FaceText::updatePolish()
{
    if (m_textDirty && !m_shapeDirty && !redrawChangedCells())
        m_shapeDirty = true;
    if (m_shapeDirty)
        rasterise();
    if (m_colourDirty)
        recolour();
    if (m_shadowImageNew || m_glyphImageNew) {
        m_layerDirty = true;
        emit layerChanged();
    }
}

void FaceText::rasterise()
{
    m_shapeDirty = false;
    m_textDirty = false;
    m_colourDirty = true;
    m_dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;

    const TextLine &line = layoutFor(m_stack, m_letterSpacing, m_tabular);
    const qreal scale = m_fontSize / LayoutSize;
    const qreal w = line.width(m_text) * scale;
    const qreal h = m_fontSize;

    // Room for glyphs overhanging the line box and for the widest shadow.
    qreal reach = 0;
    for (const TextShadow &s : m_shadows)
        reach = std::max(reach, 3 * s.sigma() + std::max(std::abs(s.x), std::abs(s.y)));
    const qreal mx = std::ceil(0.15 * h + reach + 1);
    const qreal my = std::ceil(0.25 * h + reach + 1);
    m_imageRect = QRectF(-mx, -my, w + 2 * mx, h + 2 * my);

    const QSize px(std::max(1, int(std::ceil(m_imageRect.width() * m_dpr))),
                   std::max(1, int(std::ceil(m_imageRect.height() * m_dpr))));
    m_mask = QImage(px, QImage::Format_Alpha8);
    m_shadowImage = QImage(px, QImage::Format_ARGB32_Premultiplied);
    m_blurred.assign(m_shadows.size(), QImage(px, QImage::Format_Alpha8));
    m_rasterText = m_text;
    redraw(0, px.width());
}

bool FaceText::redrawChangedCells()
{
    // Only when the new text lays out in the same cells as the drawn one:
    // then the image keeps its size and only the changed cells' columns,
    // with the blur's reach around them, are drawn again.
    const TextLine &line = layoutFor(m_stack, m_letterSpacing, m_tabular);
    const std::vector<TextLine::Cell> was = line.cells(m_rasterText);
    const std::vector<TextLine::Cell> now = line.cells(m_text);
    if (was.size() != now.size() || m_text.isEmpty() || m_mask.isNull())
        return false;
    int first = -1;
    int last = -1;
    for (size_t i = 0; i < now.size(); ++i) {
        if (was[i].x != now[i].x || was[i].width != now[i].width)
            return false;
        if (was[i].ch != now[i].ch) {
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    m_textDirty = false;
    m_rasterText = m_text;
    if (first < 0)
        return true;
    // Glyphs may overhang their cells as far as the image's margin allows.
    const qreal scale = m_fontSize / LayoutSize;
    const qreal overhang = glyphOverhang();
    const qreal left = -m_imageRect.left() + now[size_t(first)].x * scale - overhang;
    const qreal right =
        -m_imageRect.left() + (now[size_t(last)].x + now[size_t(last)].width) * scale + overhang;
    redraw(int(std::floor(left * m_dpr)), int(std::ceil(right * m_dpr)));
    m_colourDirty = true;
    return true;
}

qreal FaceText::glyphOverhang() const
{
    return 0.15 * m_fontSize;
}

void FaceText::redraw(int x0, int x1)
{
    const int width = m_mask.width();
    const int height = m_mask.height();
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    if (x0 >= x1)
        return;
    const TextLine &line = layoutFor(m_stack, m_letterSpacing, m_tabular);
    const qreal scale = m_fontSize / LayoutSize;
    const qreal mx = -m_imageRect.left();
    const qreal my = -m_imageRect.top();

    // The glyph coverage in the columns, every glyph reaching them drawn in
    // order as the whole line would be.
    {
        QPainter p(&m_mask);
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
        if (x0 == 0 && x1 == width)
            m_blurred[i] = gaussianBlurAlpha(m_mask, sigma);
        else
            gaussianBlurAlphaColumns(m_mask, sigma, x0 - reach, x1 + reach, m_blurred[i]);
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
    m_shadowImageNew = true;
    ++m_blurCount;
    emit blurCountChanged();
}

void FaceText::recolour()
{
    m_colourDirty = false;
    if (m_glyphImage.size() != m_mask.size())
        m_glyphImage = QImage(m_mask.size(), QImage::Format_ARGB32_Premultiplied);
    tint(m_mask, m_colour.shown(), m_glyphImage);
    m_glyphImageNew = true;
}

QSGNode *FaceText::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    if (!win || m_mask.isNull()) {
        delete old;
        return nullptr;
    }
    auto *root = static_cast<FaceNode *>(old);
    if (!root) {
        root = new FaceNode;
        root->shadow = win->createImageNode();
        root->glyphs = win->createImageNode();
        for (QSGImageNode *n : {root->shadow, root->glyphs})
            root->appendChildNode(n);
        m_shadowImageNew = m_glyphImageNew = true;
    }
    // Flat, the shadow node shows the glyphs over the shadows and the glyph
    // node shows nothing.
    if (m_flat != m_flatNode) {
        m_flatNode = m_flat;
        m_shadowImageNew = m_glyphImageNew = true;
    }
    if (m_flat && (m_shadowImageNew || m_glyphImageNew)) {
        std::unique_ptr<QSGTexture> t(win->createTextureFromImage(layerImage()));
        root->shadow->setTexture(t.get());
        root->shadowTexture = std::move(t);
        m_shadowImageNew = m_glyphImageNew = false;
    }
    if (m_shadowImageNew) {
        std::unique_ptr<QSGTexture> t(win->createTextureFromImage(m_shadowImage));
        root->shadow->setTexture(t.get());
        root->shadowTexture = std::move(t);
        m_shadowImageNew = false;
    }
    if (m_glyphImageNew) {
        std::unique_ptr<QSGTexture> t(win->createTextureFromImage(m_glyphImage));
        root->glyphs->setTexture(t.get());
        root->glyphTexture = std::move(t);
        m_glyphImageNew = false;
    }
    // The images lie on whole device pixels at their own size, so at scale 1
    // every frame is a plain copy, never a resampling.
    m_unscaledNode = scale() == 1;
    const QSGTexture::Filtering filter = m_unscaledNode ? QSGTexture::Nearest : QSGTexture::Linear;
    const QRectF rect = nodeRect();
    root->shadow->setFiltering(filter);
    root->shadow->setRect(rect);
    root->glyphs->setFiltering(filter);
    root->glyphs->setRect(m_flat ? QRectF() : rect);
    return root;
}

} // namespace quelvaro
