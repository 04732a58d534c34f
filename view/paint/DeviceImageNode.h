// A scene-graph node that shows one image 1:1 on whole device pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSGNode>
#include <QSGTexture>

#include <memory>

class QQuickWindow;
class QSGImageNode;

namespace quelvaro::view {

// Shows one image at its own size with its top left on a whole device pixel
// of the window, so that an unscaled item's frame is a plain copy of it,
// never a resampling. The texture made from the image is owned here, so a
// replaced one is freed exactly once on every backend.
class DeviceImageNode : public QSGNode
{
public:
    explicit DeviceImageNode(QQuickWindow *window);
    ~DeviceImageNode() override = default;
    DeviceImageNode(const DeviceImageNode &) = delete;
    DeviceImageNode &operator=(const DeviceImageNode &) = delete;

    // The device pixel of the window nearest a scene point.
    static QPoint nearestDevicePixel(QPointF scenePos, qreal dpr);

    // Shows `image` from now on, in place of the one before.
    void setImage(QQuickWindow *window, const QImage &image);
    // Puts the image's top left on the device pixel nearest `imageScenePos`,
    // in the coordinates of an item whose origin lies at `itemScenePos`, at
    // `dpr` device pixels per logical one. Nearest copies the pixels as they
    // are; a scaled item wants them filtered.
    void place(QPointF itemScenePos, QPointF imageScenePos, qreal dpr,
               QSGTexture::Filtering filtering = QSGTexture::Nearest);
    // Shows nothing until placed again; the image is kept.
    void hide();

private:
    // A child, freed after the texture; it never owns the texture it shows.
    QSGImageNode *m_node;
    std::unique_ptr<QSGTexture> m_texture;
    QSize m_pixelSize;
};

} // namespace quelvaro::view
