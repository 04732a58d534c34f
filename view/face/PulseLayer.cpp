#include "face/PulseLayer.h"

#include "face/FaceText.h"
#include "face/Pulse.h"
#include "platform/PlatformWindow.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

#include <cstring>
#include <functional>

namespace quelvaro {

namespace {

// Longest wait for the scene's frame that shows the text again before the
// layer goes: a view that draws no frame (hidden meanwhile) is not waited for.
constexpr int SceneFrameWaitMs = 100;

} // namespace

// A translucent top-level window the size of the view, owned by it and so
// kept above it, that shows one image and takes neither input nor focus.
class LayerWindow final : public QWindow
{
public:
    explicit LayerWindow(QWindow &owner, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        setObjectName(QStringLiteral("pulseLayer"));
        setSurfaceType(RasterSurface);
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowTransparentForInput);
        setTransientParent(&owner);
    }

    bool painted() const { return m_wasPainted; }

    void setContent(const QImage &image, QPoint origin)
    {
        m_image = image;
        m_origin = origin;
        paint();
    }

protected:
    void exposeEvent(QExposeEvent *) override { paint(); }

    void resizeEvent(QResizeEvent *) override
    {
        m_store.resize(size());
        paint();
    }

private:
    void paint()
    {
        if (!isExposed())
            return;
        const QRect all(QPoint(), size());
        m_store.resize(size());
        m_store.beginPaint(all);
        QPaintDevice *device = m_store.paintDevice();
        auto *target =
            device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
        if (target && target->format() == m_image.format()) {
            // A plain copy: the pixels are exactly the ones the scene draws.
            target->fill(Qt::transparent);
            const QRect to = QRect(m_origin, m_image.size()).intersected(target->rect());
            for (int y = to.top(); y <= to.bottom(); ++y)
                std::memcpy(target->scanLine(y) + to.left() * 4,
                            m_image.constScanLine(y - m_origin.y()) +
                                (to.left() - m_origin.x()) * 4,
                            size_t(to.width()) * 4);
        } else {
            QPainter p(device);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(all, Qt::transparent);
            if (!m_image.isNull())
                p.drawImage(QPointF(m_origin) / m_image.devicePixelRatio(), m_image);
        }
        m_store.endPaint();
        m_store.flush(all);
        if (!m_wasPainted) {
            m_wasPainted = true;
            m_painted();
        }
    }

    QBackingStore m_store{this};
    QImage m_image;
    QPoint m_origin;
    bool m_wasPainted = false;
    std::function<void()> m_painted;
};

PulseLayer::PulseLayer(QQuickItem *parent) : QQuickItem(parent) {}

PulseLayer::~PulseLayer() = default;

QWindow *PulseLayer::layerWindow() const
{
    return m_layer.get();
}

void PulseLayer::setSource(FaceText *source)
{
    if (source == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &FaceText::layerChanged, this, &PulseLayer::repaint);
    repaint();
    emit sourceChanged();
}

void PulseLayer::setPulse(Pulse *pulse)
{
    if (pulse == m_pulse)
        return;
    if (m_pulse)
        disconnect(m_pulse, nullptr, this, nullptr);
    m_pulse = pulse;
    if (m_pulse) {
        // Linked here, not through bindings: a step costs no script.
        connect(m_pulse, &Pulse::levelChanged, this, &PulseLayer::followPulse);
        connect(m_pulse, &Pulse::runningChanged, this, &PulseLayer::followPulse);
    }
    followPulse();
    emit pulseChanged();
}

void PulseLayer::followPulse()
{
    const bool running = m_pulse && m_pulse->running();
    m_level = m_pulse ? m_pulse->level() : 1;
    if (running != m_running) {
        m_running = running;
        // Asked once per pulse: a compositor started or stopped meanwhile
        // is seen at the next one.
        if (running)
            m_composited = windowOpacityComposited();
        refresh();
    } else if (m_covering) {
        showOpacity();
    }
    updateSceneLevel();
}

void PulseLayer::updateSceneLevel()
{
    const qreal level = m_covering ? 0 : m_level;
    if (level == m_sceneLevel)
        return;
    m_sceneLevel = level;
    emit sceneLevelChanged();
}

void PulseLayer::setClear(bool clear)
{
    if (clear == m_clear)
        return;
    m_clear = clear;
    refresh();
    emit clearChanged();
}

void PulseLayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        if (m_view)
            disconnect(m_view, nullptr, this, nullptr);
        m_view = value.window;
        if (m_view) {
            for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                                &QWindow::heightChanged})
                connect(m_view, signal, this, &PulseLayer::follow);
            connect(m_view, &QWindow::screenChanged, this, &PulseLayer::follow);
            connect(m_view, &QWindow::visibleChanged, this, &PulseLayer::refresh);
        }
        refresh();
    }
    QQuickItem::itemChange(change, value);
}

void PulseLayer::follow()
{
    if (!m_layer || !m_view)
        return;
    m_layer->setScreen(m_view->screen());
    m_layer->setGeometry(m_view->geometry());
}

void PulseLayer::repaint()
{
    if (m_layer && m_source)
        m_layer->setContent(m_source->layerImage(), m_source->layerOrigin());
}

void PulseLayer::showOpacity()
{
    m_layer->setOpacity(m_covering ? m_level : 0);
}

void PulseLayer::refresh()
{
    const bool wanted = m_running && m_composited && m_view && m_view->isVisible() && m_source;
    if (wanted && !m_layer) {
        m_layer = std::make_unique<LayerWindow>(*m_view, [this] { refresh(); });
        follow();
        m_layer->setOpacity(0);
        m_layer->show();
        repaint();
    }

    const bool cover = wanted && m_clear && m_layer->painted();
    if (cover != m_covering) {
        m_covering = cover;
        disconnect(m_afterFrame);
        if (cover) {
            showOpacity();
        } else {
            // The scene shows the text again from its next frame; the layer
            // stays until that frame is out, so the text never disappears.
            if (m_view)
                m_afterFrame = connect(m_view, &QQuickWindow::frameSwapped, this, [this] {
                    disconnect(m_afterFrame);
                    refresh();
                });
            QTimer::singleShot(SceneFrameWaitMs, this, [this] {
                disconnect(m_afterFrame);
                refresh();
            });
        }
        emit coveringChanged();
        updateSceneLevel();
        return;
    }
    if (m_covering || !m_layer || m_afterFrame)
        return;
    if (wanted)
        showOpacity();
    else
        m_layer.reset();
}

} // namespace quelvaro
