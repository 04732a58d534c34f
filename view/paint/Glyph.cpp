/*
 * Draws one of a fixed set of icons, each parsed once from path data in a 24-unit box and stored
 * with a stroke width, where 0 means filled. outline maps a Shape to its entry and falls back to
 * the empty None entry for any value outside the enum. paint scales the unit box to the item's
 * size and fills or strokes the path in the item's colour. coverage gives the area a glyph covers,
 * turning a stroke into its outline with the same round caps and joins paint uses.
 */
#include "view/paint/Glyph.h"

#include "view/paint/PathData.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <array>

namespace quelvaro::view {

namespace {

// The icons in their 24-unit box.
constexpr const char *ICON_MINIMIZE = "M5 12h14";
constexpr const char *ICON_CROSS = "M6 6l12 12M18 6L6 18";
constexpr const char *ICON_PIN =
    "M12 17v5"
    "M9 10.76a2 2 0 0 1-1.11 1.79l-1.78.9A2 2 0 0 0 5 15.24V16a1 1 0 0 0 1 1h12"
    "a1 1 0 0 0 1-1v-.76a2 2 0 0 0-1.11-1.79l-1.78-.9A2 2 0 0 1 15 10.76V7"
    "a1 1 0 0 1 1-1 2 2 0 0 0 0-4H8a2 2 0 0 0 0 4 1 1 0 0 1 1 1z";
constexpr const char *ICON_RESET = "M3 12a9 9 0 1 0 9-9 9.75 9.75 0 0 0-6.74 2.74L3 8M3 3v5h5";
constexpr const char *ICON_MOVE = "M5 9l-3 3 3 3M9 5l3-3 3 3M15 19l-3 3-3-3M19 9l3 3-3 3"
                                  "M2 12h20M12 2v20";
constexpr const char *ICON_PLAY = "M7 4.5L19.5 12L7 19.5Z";
constexpr const char *ICON_PAUSE =
    "M7.8 4.5h1.4a1.3 1.3 0 0 1 1.3 1.3v12.4a1.3 1.3 0 0 1-1.3 1.3h-1.4"
    "a1.3 1.3 0 0 1-1.3-1.3V5.8a1.3 1.3 0 0 1 1.3-1.3z"
    "M14.8 4.5h1.4a1.3 1.3 0 0 1 1.3 1.3v12.4a1.3 1.3 0 0 1-1.3 1.3h-1.4"
    "a1.3 1.3 0 0 1-1.3-1.3V5.8a1.3 1.3 0 0 1 1.3-1.3z";
constexpr const char *ICON_SLIDERS = "M3 4h7M14 4h7M14 2v4M3 12h5M12 12h9M8 10v4M3 20h9M16 20h5"
                                     "M16 18v4";

// Widths are in units: on a 16-pixel item a 2.4 stroke is 16 / 24 × 2.4 = 1.6 pixels wide.
constexpr double WindowStroke = 2.4;
constexpr double DockStroke = 2.0;
constexpr double SheetStroke = 2.2;

GlyphOutline make(const char *data, double strokeWidth)
{
    return {pathFromData(QString::fromLatin1(data)), strokeWidth};
}

} // namespace

QPainterPath GlyphOutline::coverage() const
{
    if (filled())
        return path;
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // simplified merges the overlapping pieces of the stroke outline into one area with no
    // crossing edges.
    return stroker.createStroke(path).simplified();
}

const GlyphOutline &Glyph::outline(Shape shape)
{
    // Indexed by Shape, so the entries must stay in the enum's order; the table is built on the
    // first call and then shared.
    static const std::array<GlyphOutline, SheetCross + 1> outlines{
        GlyphOutline{},
        make(ICON_MINIMIZE, WindowStroke),
        make(ICON_CROSS, WindowStroke),
        make(ICON_PIN, DockStroke),
        make(ICON_RESET, DockStroke),
        make(ICON_MOVE, DockStroke),
        make(ICON_PLAY, 0.0),
        make(ICON_PAUSE, 0.0),
        make(ICON_SLIDERS, DockStroke),
        make(ICON_CROSS, SheetStroke),
    };
    // Out-of-range values, such as a number set from QML, get the empty None entry.
    return outlines[shape >= None && shape <= SheetCross ? shape : None];
}

Glyph::Glyph(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void Glyph::setShape(Shape shape)
{
    // Equal values return early, so no signal or repaint follows.
    if (m_shape == shape)
        return;
    m_shape = shape;
    emit shapeChanged();
    update();
}

void Glyph::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void Glyph::paint(QPainter *painter)
{
    const GlyphOutline &shape = outline(m_shape);
    // None has an empty path, and a zero-sized item has nothing to scale to.
    if (shape.path.isEmpty() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // A 32 × 32 item scales each unit by 32 / 24 ≈ 1.33.
    painter->scale(width() / Units, height() / Units);
    if (shape.filled()) {
        painter->fillPath(shape.path, m_color);
    } else {
        // One stroke for the whole path, so crossings are not drawn twice.
        painter->strokePath(shape.path, QPen(m_color, shape.strokeWidth, Qt::SolidLine,
                                             Qt::RoundCap, Qt::RoundJoin));
    }
}

} // namespace quelvaro::view
