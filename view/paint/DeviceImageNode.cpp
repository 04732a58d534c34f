/*
 * Wraps a scene-graph image node, owns the texture it shows, and snaps the image's top left to
 * whole device pixels. setImage swaps the texture, place sets where and how it is drawn, and hide
 * empties the rectangle while keeping the texture.
 */
#include "view/paint/DeviceImageNode.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace quelvaro::view {

DeviceImageNode::DeviceImageNode(QQuickWindow *window) : m_node(window->createImageNode())
{
    appendChildNode(m_node);
}

QPoint DeviceImageNode::nearestDevicePixel(QPointF scenePos, qreal dpr)
{
    return QPoint(int(std::round(scenePos.x() * dpr)), int(std::round(scenePos.y() * dpr)));
}

void DeviceImageNode::setImage(QQuickWindow *window, const QImage &image)
{
    std::unique_ptr<QSGTexture> texture(window->createTextureFromImage(image));
    m_node->setTexture(texture.get());
    // The node takes the new texture before the old one is freed by this assignment.
    m_texture = std::move(texture);
    m_pixelSize = image.size();
}

void DeviceImageNode::place(QPointF itemScenePos, QPointF imageScenePos, qreal dpr,
                            QSGTexture::Filtering filtering)
{
    // At dpr 1.5, a scene x of 10.2 is 15.3 device pixels, rounded to 15, so the origin is 10.0.
    const QPointF origin = QPointF(nearestDevicePixel(imageScenePos, dpr)) / dpr;
    m_node->setFiltering(filtering);
    m_node->setRect(QRectF(origin - itemScenePos, QSizeF(m_pixelSize) / dpr));
}

void DeviceImageNode::hide()
{
    m_node->setRect(QRectF());
}

} // namespace quelvaro::view
