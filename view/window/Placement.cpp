/*
 * Turns a monitor's device-pixel geometry into the window's logical start and enlarged positions.
 * Each length is divided by the monitor's scale, or by a fallback when that scale is unusable.
 * enlargedPosition then clamps the corner against EnlargedSize.
 */
#include "view/window/Placement.h"

#include <cmath>

namespace quelvaro::view::placement {

double monitorScale(const shell::MonitorInfo &monitor, double fallback)
{
    const double scale = monitor.scaleFactor;
    return std::isfinite(scale) && scale > 0 ? scale : fallback;
}

QRectF logicalBounds(const shell::MonitorInfo &monitor, double fallback)
{
    const double scale = monitorScale(monitor, fallback);
    // A monitor at 2560,0 that is 2560 x 1440 with scale 2 gives 1280,0 and 1280 x 720.
    return QRectF(monitor.position.x() / scale, monitor.position.y() / scale,
                  monitor.size.width() / scale, monitor.size.height() / scale);
}

QPointF startPosition(const shell::MonitorInfo &primary)
{
    const QRectF bounds = logicalBounds(primary, 1.0);
    // At scale 1, a monitor at 0,0 that is 1920 wide puts the corner at 1500,56.
    return QPointF(bounds.x() + bounds.width() - StartLeftOffset, bounds.y() + StartTopOffset);
}

QPointF enlargedPosition(QPointF from, const std::optional<QRectF> &monitor)
{
    if (!monitor)
        return from;
    const QRectF &m = *monitor;
    double x = from.x();
    double y = from.y();
    // In this order: right, bottom, then left and top, which win.
    if (x + EnlargedSize.width() > m.x() + m.width())
        x = m.x() + m.width() - EnlargedSize.width();
    if (y + EnlargedSize.height() > m.y() + m.height())
        y = m.y() + m.height() - EnlargedSize.height();
    if (x < m.x())
        x = m.x();
    if (y < m.y())
        y = m.y();
    return QPointF(x, y);
}

} // namespace quelvaro::view::placement
