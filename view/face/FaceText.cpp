#include "view/face/FaceText.h"

#include "view/Theme.h"
#include "view/face/FitText.h"
#include "view/paint/DeviceImageNode.h"

#include <QQuickWindow>

namespace quelvaro::view {

namespace {

// Text is laid out once at the probe size and drawn scaled: the outlines
// are unhinted, so the drawn text has exactly the width the fit assumed.
const TextLine &layoutFor(FaceText::Stack stack, qreal spacing, bool tabular)
{
    const auto atLayoutSize = [](QFont font) {
        font.setPixelSize(int(FitText::ProbeSize));
        return font;
    };
    static const QFont display = atLayoutSize(Theme::displayFont());
    static const QFont ui = atLayoutSize(Theme::uiFont());
    return TextRaster::layout(stack == FaceText::Display ? display : ui, spacing, tabular);
}

// The shadows' and the glyphs' images, the glyphs on top.
struct FaceNode : QSGNode
{
    DeviceImageNode *shadow = nullptr;
    DeviceImageNode *glyphs = nullptr;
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
    return m_raster.layer();
}

QPointF FaceText::scenePosition() const
{
    // Where the item lies before its own scale: the images are placed from
    // there, and a scaled item is filtered anyway.
    return parentItem() ? parentItem()->mapToScene(position()) : position();
}

QPoint FaceText::layerOrigin() const
{
    return DeviceImageNode::nearestDevicePixel(scenePosition() + m_raster.imageRect().topLeft(),
                                               m_raster.devicePixelRatio());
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
    const qreal scale = m_fontSize / line.pixelSize();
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
    const int blurCount = m_raster.blurCount();
    if (m_textDirty && !m_shapeDirty) {
        m_textDirty = false;
        switch (m_raster.redrawCells(m_text)) {
        case TextRaster::CellUpdate::Relayout:
            m_shapeDirty = true;
            break;
        case TextRaster::CellUpdate::Redrawn:
            m_colourDirty = true;
            break;
        case TextRaster::CellUpdate::Unchanged:
            break;
        }
    }
    if (m_shapeDirty) {
        m_shapeDirty = false;
        m_textDirty = false;
        m_colourDirty = true;
        m_raster.draw(layoutFor(m_stack, m_letterSpacing, m_tabular), m_fontSize, m_shadows, m_text,
                      window() ? window()->effectiveDevicePixelRatio() : 1.0);
    }
    if (m_raster.blurCount() != blurCount) {
        m_shadowImageNew = true;
        emit blurCountChanged();
    }
    if (m_colourDirty) {
        m_colourDirty = false;
        m_raster.tintGlyphs(m_colour.shown());
        m_glyphImageNew = true;
    }
    if (m_shadowImageNew || m_glyphImageNew)
        emit layerChanged();
}

QSGNode *FaceText::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    if (!win || m_raster.isNull()) {
        delete old;
        return nullptr;
    }
    auto *root = static_cast<FaceNode *>(old);
    if (!root) {
        root = new FaceNode;
        root->shadow = new DeviceImageNode(win);
        root->glyphs = new DeviceImageNode(win);
        root->appendChildNode(root->shadow);
        root->appendChildNode(root->glyphs);
        m_shadowImageNew = m_glyphImageNew = true;
    }
    // Flat, the shadow node shows the glyphs over the shadows and the glyph
    // node shows nothing.
    if (m_flat != m_flatNode) {
        m_flatNode = m_flat;
        m_shadowImageNew = m_glyphImageNew = true;
    }
    if (m_flat && (m_shadowImageNew || m_glyphImageNew)) {
        root->shadow->setImage(win, layerImage());
        m_shadowImageNew = m_glyphImageNew = false;
    }
    if (m_shadowImageNew) {
        root->shadow->setImage(win, m_raster.shadowImage());
        m_shadowImageNew = false;
    }
    if (m_glyphImageNew) {
        root->glyphs->setImage(win, m_raster.glyphImage());
        m_glyphImageNew = false;
    }
    // At scale 1 every frame is a plain copy, never a resampling.
    m_unscaledNode = scale() == 1;
    const QSGTexture::Filtering filter = m_unscaledNode ? QSGTexture::Nearest : QSGTexture::Linear;
    const QPointF itemPos = scenePosition();
    const QPointF imagePos = itemPos + m_raster.imageRect().topLeft();
    const qreal dpr = m_raster.devicePixelRatio();
    root->shadow->place(itemPos, imagePos, dpr, filter);
    if (m_flat)
        root->glyphs->hide();
    else
        root->glyphs->place(itemPos, imagePos, dpr, filter);
    return root;
}

} // namespace quelvaro::view
