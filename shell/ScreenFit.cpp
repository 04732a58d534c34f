/*
 * Finds where to move a window that is mostly off the screens. keptOnScreen measures the visible
 * share, picks the nearest screen and clamps each axis into that screen. physicalScreens supplies
 * the screens in physical pixels.
 */
#include "shell/ScreenFit.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quelvaro::shell {

namespace {

qint64 area(const QRect &r)
{
    // The area is computed in 64 bits, since width times height can overflow int.
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// The gap between two rectangles along both axes; 0 where they overlap.
double gap(const QRect &a, const QRect &b)
{
    // QRect::right() is left + width - 1, hence the -1: touching rectangles have a gap of 0.
    const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return std::hypot(double(dx), double(dy));
}

int clampInto(int start, int length, int lowest, int room)
{
    if (length >= room)
        return lowest;
    // Example: start 1900, length 400, lowest 0 and room 1920 clamp to 1520.
    return std::clamp(start, lowest, lowest + room - length);
}

} // namespace

std::optional<QPoint> keptOnScreen(const QRect &window, const QList<QRect> &screens)
{
    if (screens.isEmpty() || window.isEmpty())
        return std::nullopt;
    // Screens that mirror one another overlap: what they share counts once.
    QRegion seen;
    for (const QRect &screen : screens)
        seen += window.intersected(screen);
    qint64 seenArea = 0;
    for (const QRect &part : seen)
        seenArea += area(part);
    // Exactly half counts as on screen: a 400x200 window with 40000 pixels visible stays where it
    // is.
    if (2 * seenArea >= area(window))
        return std::nullopt;
    const QRect *nearest = &screens.front();
    for (const QRect &screen : screens) {
        const double d = gap(window, screen), best = gap(window, *nearest);
        // Equal gaps go to the larger overlap; a full tie keeps the screen listed first.
        if (d < best ||
            (d == best && area(window.intersected(screen)) > area(window.intersected(*nearest))))
            nearest = &screen;
    }
    return QPoint(clampInto(window.x(), window.width(), nearest->x(), nearest->width()),
                  clampInto(window.y(), window.height(), nearest->y(), nearest->height()));
}

QList<QRect> physicalScreens()
{
    // Qt keeps screen origins native and scales sizes within each screen.
    QList<QRect> bounds;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const double scale = screen->devicePixelRatio();
        // Example: a geometry of 1280x720 at a ratio of 1.5 becomes 1920x1080 physical pixels.
        if (!g.isEmpty())
            bounds << QRect(g.topLeft(), QSize(int(std::lround(g.width() * scale)),
                                               int(std::lround(g.height() * scale))));
    }
    return bounds;
}

} // namespace quelvaro::shell
