#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "view/face/SteppedColour.h"

namespace quelvaro::view {

// The face's plate: a tinted rectangle with rounded corners, drawn into one
// image whenever its size, scale or drawn colour changes, and shown 1:1 on
// whole device pixels. A frame that only redraws what lies on it (the pulse)
// copies that image instead of filling the plate again. Its colour
// transition wakes once per visible 8-bit step. Needs no shader.
class Plate : public QQuickItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Plate)
    QML_ELEMENT
    // The colour the plate goes to; over colorTransitionMs on colorCurve when set.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(int colorTransitionMs READ colorTransitionMs WRITE setColorTransitionMs NOTIFY
                   colorTransitionMsChanged FINAL)
    // A cubic Bézier as QML animations take it (easing.bezierCurve); linear if empty.
    Q_PROPERTY(
        QVariantList colorCurve READ colorCurve WRITE setColorCurve NOTIFY colorCurveChanged FINAL)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)
    // How many times the plate image was drawn; for tests and benchmarks.
    Q_PROPERTY(int drawCount READ drawCount NOTIFY drawCountChanged FINAL)

public:
    explicit Plate(QQuickItem *parent = nullptr);
    ~Plate() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int colorTransitionMs() const { return m_transitionMs; }
    void setColorTransitionMs(int ms);
    QVariantList colorCurve() const { return m_curve; }
    void setColorCurve(const QVariantList &curve);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // The 8-bit colour drawn now, part way through a transition or at its end.
    QRgb shownColor() const { return m_colour.shown(); }
    int drawCount() const { return m_drawCount; }

signals:
    void colorChanged();
    void colorTransitionMsChanged();
    void colorCurveChanged();
    void radiusChanged();
    void drawCountChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void invalidate();
    void draw();

    QColor m_color = Qt::transparent;
    int m_transitionMs = 0;
    QVariantList m_curve;
    qreal m_radius = 0;
    SteppedColour m_colour;

    bool m_dirty = true;
    bool m_imageNew = false;
    QImage m_image; // premultiplied, device pixels; null while nothing shows
    int m_drawCount = 0;
};

} // namespace quelvaro::view
