#include "face/FaceText.h"

#include "Theme.h"
#include "face/FitText.h"
#include "face/TextLine.h"
#include "paint/GaussianBlur.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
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

void tint(const QImage &alpha, const QColor &color, QImage &out)
{
    const QRgb c = color.rgba();
    const uint ca = qAlpha(c);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const uint a = (in[x] * ca + 127) / 255;
            dst[x] = qRgba((qRed(c) * a + 127) / 255, (qGreen(c) * a + 127) / 255,
                           (qBlue(c) * a + 127) / 255, a);
        }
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

FaceText::FaceText(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    updateImplicitSize();
}

FaceText::~FaceText() = default;

void FaceText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateShape();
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
    m_colourDirty = true;
    polish();
    update();
    emit colorChanged();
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

void FaceText::updatePolish()
{
    if (m_shapeDirty)
        rasterise();
    if (m_colourDirty)
        recolour();
}

void FaceText::rasterise()
{
    m_shapeDirty = false;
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
    m_mask.fill(0);
    if (!m_text.isEmpty()) {
        QPainter p(&m_mask);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(m_dpr, m_dpr);
        p.translate(mx, my);
        p.scale(scale, scale);
        p.setFont(line.font());
        p.setPen(Qt::black);
        const qreal baseline = line.baseline();
        for (const TextLine::Cell &cell : line.cells(m_text)) {
            // Each glyph centred in its cell: digits share one advance.
            const qreal own = QFontMetricsF(line.font()).horizontalAdvance(cell.ch);
            p.drawText(QPointF(cell.x + (cell.width - own) / 2, baseline), QString(cell.ch));
        }
    }

    m_shadowImage = QImage(px, QImage::Format_ARGB32_Premultiplied);
    m_shadowImage.fill(Qt::transparent);
    if (!m_shadows.empty() && !m_text.isEmpty()) {
        QPainter p(&m_shadowImage);
        QImage layer(px, QImage::Format_ARGB32_Premultiplied);
        // The last shadow is painted first: the first listed lies on top.
        for (auto it = m_shadows.rbegin(); it != m_shadows.rend(); ++it) {
            tint(gaussianBlurAlpha(m_mask, it->sigma() * m_dpr), it->color, layer);
            p.drawImage(QPointF(it->x * m_dpr, it->y * m_dpr), layer);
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
    tint(m_mask, m_color, m_glyphImage);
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
        for (QSGImageNode *n : {root->shadow, root->glyphs}) {
            n->setFiltering(QSGTexture::Linear);
            root->appendChildNode(n);
        }
        m_shadowImageNew = m_glyphImageNew = true;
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
    root->shadow->setRect(m_imageRect);
    root->glyphs->setRect(m_imageRect);
    return root;
}

} // namespace quelvaro
