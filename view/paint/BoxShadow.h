#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quelvaro::view {

// The shadow of a rounded box, drawn around its parent: offset, blurred with
// a Gaussian of deviation blur / 2, and cut away under the box itself. The
// blurred image is made once per change, so it needs no shader and looks the
// same under every scene-graph backend.
class BoxShadow : public QQuickPaintedItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoxShadow)
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged FINAL)
    Q_PROPERTY(double offsetX READ offsetX WRITE setOffsetX NOTIFY shadowChanged FINAL)
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY shadowChanged FINAL)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY shadowChanged FINAL)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shadowChanged FINAL)

public:
    explicit BoxShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double offsetX() const { return m_offsetX; }
    void setOffsetX(double value);
    double offsetY() const { return m_offsetY; }
    void setOffsetY(double value);
    double blur() const { return m_blur; }
    void setBlur(double value);
    double radius() const { return m_radius; }
    void setRadius(double value);

    // How far the shadow can reach past the box on each side, before the offset.
    double reach() const;

    // The shadow of a box of `size` as an image of (size + 2 × reach) × scale
    // pixels, the box's own place at (reach - offset) left transparent.
    QImage render(QSizeF box, double scale) const;

    void paint(QPainter *painter) override;

signals:
    void shadowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void place();
    void changed();

    QColor m_color = Qt::black;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_blur = 0.0;
    double m_radius = 0.0;
    QPointer<QQuickItem> m_tracked;
    QSizeF m_box;
    QImage m_cache;
    double m_cacheScale = 0.0;
};

} // namespace quelvaro::view
