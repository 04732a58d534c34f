#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quelvaro::view {

// The shape of a glyph in its 24 × 24 unit box (x right, y down): either a
// stroke of the given width with round caps and joins, or a filled shape.
struct GlyphOutline
{
    QPainterPath path;
    double strokeWidth = 0.0; // 0: filled
    bool filled() const { return strokeWidth == 0.0; }
    // The area the glyph covers, in units: the fill, or the stroke's outline.
    QPainterPath coverage() const;
};

// One of the view's icons, drawn as a vector path at the item's size, so it
// stays sharp at every scale factor.
class Glyph : public QQuickPaintedItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Glyph)
    QML_ELEMENT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)

public:
    enum Shape
    {
        None,
        Minimize,
        Cross,
        Pin,
        Reset,
        Move,
        Play,
        Pause,
        Sliders,
        SheetCross, // the settings sheet's close button: finer than the window's
    };
    Q_ENUM(Shape)

    static constexpr double Units = 24.0;

    explicit Glyph(QQuickItem *parent = nullptr);

    static const GlyphOutline &outline(Shape shape);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void shapeChanged();
    void colorChanged();

private:
    Shape m_shape = None;
    QColor m_color = Qt::white;
};

} // namespace quelvaro::view
