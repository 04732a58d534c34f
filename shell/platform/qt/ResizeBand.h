#pragma once

#include "shell/TakenPresses.h"

#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QSizeF>

class QWindow;

namespace quelvaro::shell {

// The edges a point lies on, given the band's thickness on each side;
// none inside the band's inner rectangle or outside the window.
Qt::Edges bandEdgesAt(QSizeF windowSize, QPointF point, QMarginsF thickness);

// A sizing band along the window's edges, above the view: resize cursors
// over it, a primary press starts the system resize, and neither presses
// nor hover on it reach the view. Off while the window is maximized or full
// screen.
class ResizeBand final : public QObject
{
public:
    // Thickness in logical pixels; owned by the window.
    ResizeBand(QWindow &window, QMarginsF thickness);
    ~ResizeBand() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Qt::Edges edgesAt(QPointF point) const;
    void showCursor(Qt::Edges edges);
    void enterBand();

    QWindow &m_window;
    QMarginsF m_thickness;
    bool m_cursorShown = false;
    bool m_inBand = false;
    bool m_sendingLeave = false;
    TakenPresses m_taken;
};

} // namespace quelvaro::shell
