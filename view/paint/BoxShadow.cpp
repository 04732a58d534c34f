/*
 * Draws a blurred, offset, rounded-rectangle shadow under its parent item, rendered on the CPU
 * into a cached image. Each setter and each parent resize goes through place, which sizes this
 * item to the parent plus the reach on every side and shifts it by the offset; changed also drops
 * the cache. paint re-renders only when the cache is empty or the window's device pixel ratio
 * differs from the one it was made at. render draws the box as an alpha mask, blurs it, tints it
 * with the colour and clears the box's own area.
 */
#include "view/paint/BoxShadow.h"

#include "view/paint/GaussianBlur.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace quelvaro::view {

BoxShadow::BoxShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A negative z stacks the shadow beneath its parent's own drawing.
    setZ(-1);
}

// With blur 10 the deviation is 5, so the reach is ceil(15) + 1 = 16 logical pixels.
double BoxShadow::reach() const
{
    // Three deviations hold all but a trace of the Gaussian.
    return std::ceil(1.5 * m_blur) + 1.0;
}

void BoxShadow::setColor(const QColor &color)
{
    if (m_color != color) {
        m_color = color;
        changed();
    }
}

void BoxShadow::setOffsetX(double value)
{
    if (m_offsetX != value) {
        m_offsetX = value;
        changed();
    }
}

void BoxShadow::setOffsetY(double value)
{
    if (m_offsetY != value) {
        m_offsetY = value;
        changed();
    }
}

void BoxShadow::setBlur(double value)
{
    if (m_blur != value) {
        // A negative blur is stored as 0, which gives a reach of 1 and an unblurred mask, since
        // the blur hands back its input for deviations of 0.01 or less.
        m_blur = std::max(0.0, value);
        changed();
    }
}

void BoxShadow::setRadius(double value)
{
    if (m_radius != value) {
        m_radius = std::max(0.0, value);
        changed();
    }
}

// Offset and blur move or resize the item and every property appears in the image, so each change
// re-places the item and forces a new render.
void BoxShadow::changed()
{
    m_cache = QImage();
    place();
    emit shadowChanged();
    update();
}

void BoxShadow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemParentHasChanged) {
        // The old parent is let go first, so that its resizes no longer re-place this item.
        if (m_tracked)
            disconnect(m_tracked, nullptr, this, nullptr);
        m_tracked = data.item;
        if (data.item) {
            connect(data.item, &QQuickItem::widthChanged, this, &BoxShadow::place);
            connect(data.item, &QQuickItem::heightChanged, this, &BoxShadow::place);
        }
        place();
    }
    QQuickPaintedItem::itemChange(change, data);
}

// Box 100 × 40, blur 10, offset (0, 4): reach 16, position (-16, -12), size 132 × 72. Only a
// change of the parent's size drops the cache here; offset changes arrive through changed.
void BoxShadow::place()
{
    const QQuickItem *box = parentItem();
    if (!box)
        return;
    const QSizeF size(box->width(), box->height());
    if (size != m_box) {
        m_box = size;
        m_cache = QImage();
        update();
    }
    const double r = reach();
    setPosition(QPointF(m_offsetX - r, m_offsetY - r));
    setSize(QSizeF(size.width() + 2 * r, size.height() + 2 * r));
}

QImage BoxShadow::render(QSizeF box, double scale) const
{
    const double r = reach();
    // Box 100 × 40 with reach 16 at scale 2 gives 264 × 144 device pixels.
    const int width = int(std::ceil((box.width() + 2 * r) * scale));
    const int height = int(std::ceil((box.height() + 2 * r) * scale));
    // The null image returned here makes paint draw nothing.
    if (width <= 0 || height <= 0 || box.isEmpty())
        return {};

    QImage shape(width, height, QImage::Format_Alpha8);
    shape.fill(0);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(r, r), box), m_radius, m_radius);
    }
    // The blur's deviation, blur / 2 in logical pixels, is converted to device pixels.
    const QImage mask = gaussianBlurAlpha(shape, m_blur / 2.0 * scale);

    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    const double alpha = m_color.alphaF();
    for (int y = 0; y < height; ++y) {
        const uchar *coverage = mask.constScanLine(y);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Coverage times the colour's alpha, premultiplied into each channel: with alpha 0.5
            // and full coverage, a red of 255 becomes lround(127.5) = 128.
            const double a = std::clamp(coverage[x] / 255.0 * alpha, 0.0, 1.0);
            line[x] =
                qRgba(int(std::lround(m_color.red() * a)), int(std::lround(m_color.green() * a)),
                      int(std::lround(m_color.blue() * a)), int(std::lround(255 * a)));
        }
    }
    // The shadow lies only outside the box, so a translucent box does not show it.
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The parent's origin lies at (reach - offset) in this item's coordinates, since the item sits
    // at (offset - reach) in the parent.
    p.drawRoundedRect(QRectF(QPointF(r - m_offsetX, r - m_offsetY), box), m_radius, m_radius);
    return out;
}

void BoxShadow::paint(QPainter *painter)
{
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The cache is keyed by the device pixel ratio, so moving to a screen with another ratio
    // re-renders the image at the new pixel size.
    if (m_cache.isNull() || m_cacheScale != scale) {
        m_cache = render(m_box, scale);
        m_cacheScale = scale;
    }
    if (m_cache.isNull())
        return;
    // The image has scale times the item's size in pixels, so drawn into the logical rectangle it
    // lands one to one on device pixels.
    painter->drawImage(QRectF(0, 0, width(), height()), m_cache);
}

} // namespace quelvaro::view
