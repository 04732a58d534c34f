#include "view/face/Plate.h"

#include "view/paint/DeviceImageNode.h"
#include "view/window/Compositor.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

namespace quelvaro::view {

namespace {

// Gives every pixel of `image` (premultiplied) at least `floor` alpha; the
// ones below it become that much black.
void raiseAlpha(QImage &image, int floor)
{
    const QRgb least = qRgba(0, 0, 0, floor);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) < floor)
                line[x] = least;
    }
}

} // namespace

Plate::Plate(QQuickItem *parent)
    : QQuickItem(parent), m_colour(qRgba(0, 0, 0, 0), [this] { invalidate(); })
{
    setFlag(ItemHasContents);
}

Plate::~Plate() = default;

void Plate::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    m_colour.setTarget(color.rgba(), isVisible() && window() ? m_transitionMs : 0);
    // At rest the plate shows the very colour asked for, also where it
    // rounds to the 8-bit colour already drawn.
    invalidate();
}

void Plate::setColorTransitionMs(int ms)
{
    if (ms == m_transitionMs)
        return;
    m_transitionMs = ms;
    emit colorTransitionMsChanged();
}

void Plate::setColorCurve(const QVariantList &curve)
{
    if (curve == m_curve)
        return;
    m_curve = curve;
    m_colour.setCurve(ColourTransition::bezier(curve));
    emit colorCurveChanged();
}

void Plate::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    invalidate();
    emit radiusChanged();
}

void Plate::invalidate()
{
    m_dirty = true;
    polish();
    update();
}

void Plate::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    if (newGeometry.size() != oldGeometry.size())
        invalidate();
    else if (newGeometry.topLeft() != oldGeometry.topLeft())
        update(); // the image is placed on whole device pixels from the position
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void Plate::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        invalidate();
    QQuickItem::itemChange(change, value);
}

void Plate::updatePolish()
{
    if (m_dirty)
        draw();
}

void Plate::draw()
{
    m_dirty = false;
    m_imageNew = true;
    const QRgb shown = m_colour.shown();
    const QRect box = QRectF(0, 0, width(), height()).toAlignedRect();
    // Where clear pixels let clicks through to the window beneath, the
    // plate's box keeps the least alpha there is, which no eye tells from
    // none: the corners and a fully clear plate stay the clock's.
    const int floor = compositor::clearPixelsPassClicks() ? 1 : 0;
    if ((qAlpha(shown) == 0 && floor == 0) || box.isEmpty() || !window()) {
        m_image = QImage(); // nothing to draw, nothing to copy each frame
        return;
    }
    const qreal dpr = window()->effectiveDevicePixelRatio();
    // At rest the exact colour asked for, as a plain fill of it would draw;
    // during a transition its drawn 8-bit step.
    const QColor colour = shown == m_color.rgba() ? m_color : QColor::fromRgba(shown);

    m_image = QImage(qCeil(box.width() * dpr), qCeil(box.height() * dpr),
                     QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(dpr);
    m_image.fill(Qt::transparent);
    QPainter p(&m_image);
    // The corners are the quarters of one antialiased circle, the rest three
    // plain fills, so straight edges stay on the pixel grid.
    const int r = qFloor(qMin(qMin(box.width(), box.height()) * 0.5, m_radius));
    if (qAlpha(shown) == 0) {
        // Nothing to draw but the floor.
    } else if (r <= 0) {
        p.fillRect(box, colour);
    } else {
        const int side = qRound(2 * r * dpr);
        QImage circle(side, side, QImage::Format_ARGB32_Premultiplied);
        circle.setDevicePixelRatio(dpr);
        circle.fill(Qt::transparent);
        {
            QPainter c(&circle);
            c.setRenderHint(QPainter::Antialiasing);
            c.setCompositionMode(QPainter::CompositionMode_Source);
            c.setPen(Qt::NoPen);
            c.setBrush(colour);
            c.drawRoundedRect(QRectF(0, 0, 2 * r, 2 * r), r, r);
        }
        const qreal w = box.width();
        const qreal h = box.height();
        if (2 * r >= w && 2 * r >= h) {
            p.drawImage(QRectF(box), circle, QRectF(circle.rect()));
        } else {
            const int s = qRound(r * dpr);
            p.drawImage(QRectF(0, 0, r, r), circle, QRectF(0, 0, s, s));
            p.drawImage(QRectF(w - r, 0, r, r), circle, QRectF(s, 0, s, s));
            p.drawImage(QRectF(0, h - r, r, r), circle, QRectF(0, s, s, s));
            p.drawImage(QRectF(w - r, h - r, r, r), circle, QRectF(s, s, s, s));
        }
        p.fillRect(QRectF(QPointF(r, 0), QPointF(w - r, h)), colour);
        p.fillRect(QRectF(QPointF(0, r), QPointF(r, h - r)), colour);
        p.fillRect(QRectF(QPointF(w - r, r), QPointF(w, h - r)), colour);
    }
    p.end();
    if (floor > 0)
        raiseAlpha(m_image, floor);
    ++m_drawCount;
    emit drawCountChanged();
}

QSGNode *Plate::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    if (!win || m_image.isNull()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<DeviceImageNode *>(old);
    if (!node) {
        node = new DeviceImageNode(win);
        m_imageNew = true;
    }
    if (m_imageNew) {
        node->setImage(win, m_image);
        m_imageNew = false;
    }
    // Whole device pixels at the image's own size: every frame a plain copy.
    const QPointF scenePos = mapToScene(QPointF(0, 0));
    node->place(scenePos, scenePos, m_image.devicePixelRatio());
    return node;
}

} // namespace quelvaro::view
