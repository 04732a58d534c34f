/*
 * Shows one image in a frameless raster window with an alpha channel. setContent, every expose and
 * every resize repaint the whole backing store: first transparent, then the image at its
 * device-pixel origin. Pointer enter, move, press and wheel events are not passed on and go to the
 * reached callback. The painted callback fires on the first paint after each showing, because
 * hideEvent clears the flag.
 */
#include "view/window/LayerWindow.h"

#include <QPainter>

#include <cstring>

namespace quelvaro::view {

LayerWindow::LayerWindow(QWindow &owner, std::function<void()> painted,
                         std::function<void()> reached)
    : m_painted(std::move(painted)), m_reached(std::move(reached))
{
    setObjectName(QStringLiteral("pulseLayer"));
    // A raster surface with an 8-bit alpha buffer, so pixels the image leaves clear stay
    // see-through.
    setSurfaceType(RasterSurface);
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    // Not transparent for input: a window manager's frame around it
    // would take the pointer all the same. It steps aside instead when
    // the pointer reaches it, before any press.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setTransientParent(&owner);
}

void LayerWindow::setContent(const QImage &image, QPoint origin)
{
    m_image = image;
    m_origin = origin;
    paint();
}

void LayerWindow::exposeEvent(QExposeEvent *)
{
    paint();
}

void LayerWindow::hideEvent(QHideEvent *)
{
    m_wasPainted = false;
}

bool LayerWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_reached();
        // Returned as handled, so QWindow does nothing more with these events.
        return true;
    default:
        return QWindow::event(event);
    }
}

void LayerWindow::resizeEvent(QResizeEvent *)
{
    m_store.resize(size());
    paint();
}

void LayerWindow::paint()
{
    if (!isExposed())
        return;
    const QRect all(QPoint(), size());
    // Resized here too, so a paint that comes before resizeEvent still fills the whole window.
    m_store.resize(size());
    m_store.beginPaint(all);
    QPaintDevice *device = m_store.paintDevice();
    auto *target = device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    if (target && target->format() == m_image.format()) {
        // A plain copy: the pixels are exactly the ones the scene draws.
        target->fill(Qt::transparent);
        // The copy is clipped to the store: an image 300 wide at origin x = 200 in a 400-wide
        // store fills columns 200 to 399 from image columns 0 to 199.
        const QRect to = QRect(m_origin, m_image.size()).intersected(target->rect());
        for (int y = to.top(); y <= to.bottom(); ++y)
            std::memcpy(target->scanLine(y) + to.left() * 4,
                        m_image.constScanLine(y - m_origin.y()) + (to.left() - m_origin.x()) * 4,
                        size_t(to.width()) * 4);
    } else {
        QPainter p(device);
        // Source mode makes the transparent fill replace the old pixels instead of blending over
        // them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(all, Qt::transparent);
        if (!m_image.isNull())
            p.drawImage(QPointF(m_origin) / m_image.devicePixelRatio(), m_image);
    }
    m_store.endPaint();
    m_store.flush(all);
    // The flag keeps m_painted to one call until the window is hidden again.
    if (!m_wasPainted) {
        m_wasPainted = true;
        m_painted();
    }
}

} // namespace quelvaro::view
