#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quelvaro::view {

// The preview's backdrop: 8 px squares in two greys, a dark one at the top
// left, inside a rounded box that also clips them.
class Checkerboard : public QQuickPaintedItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Checkerboard)
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)

public:
    static constexpr int Square = 8;

    explicit Checkerboard(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void radiusChanged();

private:
    qreal m_radius = 0;
};

} // namespace quelvaro::view
