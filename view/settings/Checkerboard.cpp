/*
 * Paints the box in the dark grey, then the light squares over it, clipped to the rounded outline;
 * a new radius repaints it.
 */
#include "view/settings/Checkerboard.h"

#include <QPainter>
#include <QPainterPath>

namespace quelvaro::view {

Checkerboard::Checkerboard(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void Checkerboard::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void Checkerboard::paint(QPainter *painter)
{
    const QColor dark(0x1b, 0x1c, 0x23);
    const QColor light(0x2a, 0x2c, 0x34);
    const QRectF box(0, 0, width(), height());
    QPainterPath outline;
    outline.addRoundedRect(box, m_radius, m_radius);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline, dark);
    painter->setClipPath(outline);
    for (int y = 0; y < height(); y += Square) {
        // Even rows start one square in and odd rows at 0, so the top left square stays dark; each
        // row steps two squares.
        for (int x = (y / Square) % 2 == 0 ? Square : 0; x < width(); x += 2 * Square)
            painter->fillRect(QRectF(x, y, Square, Square), light);
    }
}

} // namespace quelvaro::view
