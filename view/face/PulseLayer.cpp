#include "view/face/PulseLayer.h"

#include "view/face/FaceText.h"
#include "view/face/Pulse.h"
#include "view/paint/PixelOverlap.h"
#include "view/window/Compositor.h"
#include "view/window/LayerWindow.h"

#include <QCursor>
#include <QQuickWindow>
#include <QTimer>

namespace quelvaro::view {

namespace {

// Longest wait for the scene's frame that shows the text again before the
// layer goes: a view that draws no frame (hidden meanwhile) is not waited for.
constexpr int SceneFrameWaitMs = 100;
// A pointer that reached the layer and left the view again before the view
// saw it is noticed this much later.
constexpr int PointerRecheckMs = 500;

} // namespace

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

void PulseLayer::setOver(FaceText *over)
{
    if (over == m_over)
        return;
    if (m_over)
        disconnect(m_over, nullptr, this, nullptr);
    m_over = over;
    if (m_over) {
        connect(m_over, &FaceText::layerChanged, this, &PulseLayer::checkOverlap);
        connect(m_over, &QQuickItem::opacityChanged, this, &PulseLayer::checkOverlap);
        connect(m_over, &QQuickItem::visibleChanged, this, &PulseLayer::checkOverlap);
    }
    checkOverlap();
    emit overChanged();
}

void PulseLayer::checkOverlap()
{
    // Drawn pixels of both in one place: any pixel where both have alpha.
    const bool overlapped = m_over && m_source && m_over->isVisible() && m_over->opacity() > 0 &&
                            pixelsOverlap(m_source->layerImage(), m_source->layerOrigin(),
                                          m_over->layerImage(), m_over->layerOrigin());
    if (overlapped == m_overlapped)
        return;
    m_overlapped = overlapped;
    refresh();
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
        // Asked at the start and again with every new second (repaint): a
        // compositor that stops or starts meanwhile is noticed within one.
        if (running)
            m_composited = compositor::blendsWindowOpacity();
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
            connect(m_view, &QWindow::windowStateChanged, this, &PulseLayer::refresh);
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
    if (m_running) {
        // Without a compositor the layer's clear pixels would show black
        // over the view; the scene takes the pulse back.
        const bool composited = compositor::blendsWindowOpacity();
        if (composited != m_composited) {
            m_composited = composited;
            refresh();
        }
    }
    checkOverlap();
    if (m_layer && m_source)
        m_layer->setContent(m_source->layerImage(), m_source->layerOrigin());
}

void PulseLayer::showOpacity()
{
    m_layer->setOpacity(m_covering ? m_level : 0);
}

bool PulseLayer::pointerOverView() const
{
    return m_view && m_view->geometry().contains(QCursor::pos(m_view->screen()));
}

void PulseLayer::refresh()
{
    // Not with a minimized view, whatever the window manager does with its
    // owned windows; nor with a view the window manager does not manage (it
    // stands above a full-screen window, where no managed window reaches).
    const bool wanted = m_running && m_composited && m_view && m_view->isVisible() &&
                        !m_view->windowStates().testFlag(Qt::WindowMinimized) &&
                        !m_view->flags().testFlag(Qt::BypassWindowManagerHint) && m_source;
    const bool cover = wanted && m_clear && !m_overlapped && !pointerOverView();
    if (cover) {
        if (!m_layer) {
            m_layer = std::make_unique<LayerWindow>(
                *m_view, [this] { refresh(); },
                [this] {
                    // The view takes the pointer once the layer is gone; it
                    // comes back when the pointer has left.
                    refresh();
                    QTimer::singleShot(PointerRecheckMs, this, &PulseLayer::refresh);
                });
            follow();
            repaint();
        }
        if (!m_layer->isVisible()) {
            m_layer->setOpacity(0);
            m_layer->show();
        }
    }

    const bool covering = cover && m_layer->painted();
    if (covering != m_covering) {
        m_covering = covering;
        disconnect(m_afterFrame);
        if (covering) {
            showOpacity();
        } else if (m_view) {
            // The scene shows the text again from its next frame; the layer
            // stays until that frame is out, so the text never disappears.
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
    if (m_covering || !m_layer || m_afterFrame || cover)
        return;
    if (wanted)
        m_layer->hide();
    else
        m_layer.reset();
}

} // namespace quelvaro::view
