#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quelvaro::view {

class FaceText;
class LayerWindow;
class Pulse;

// Shows a text's pulse without drawing the scene again: the text, drawn
// once per change, lies in a translucent window of its own exactly over the
// view, and each pulse step only changes that window's opacity, which the
// system's compositor blends. Used where the system composes window opacity
// and nothing is drawn over the text; elsewhere the scene shows the text at
// the pulse's level itself, as it does while the pointer is over the view:
// the layer steps aside when the pointer reaches it, so the view gets every
// press. Has no contents in the scene.
class PulseLayer : public QQuickItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulseLayer)
    QML_ELEMENT
    Q_PROPERTY(
        quelvaro::view::FaceText *source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    // The layer is ready while the pulse runs, and shows its level.
    Q_PROPERTY(quelvaro::view::Pulse *pulse READ pulse WRITE setPulse NOTIFY pulseChanged FINAL)
    // A text the scene draws over the source; where their pixels meet, the
    // scene shows the pulse, so that the order of the two is kept.
    Q_PROPERTY(quelvaro::view::FaceText *over READ over WRITE setOver NOTIFY overChanged FINAL)
    // Nothing else in the scene is drawn over the text (no control, sheet or dimming).
    Q_PROPERTY(bool clear READ clear WRITE setClear NOTIFY clearChanged FINAL)
    // The layer shows the text; the scene leaves it out meanwhile.
    Q_PROPERTY(bool covering READ covering NOTIFY coveringChanged FINAL)
    // The text's opacity in the scene: 0 while covering, else the pulse's
    // level. Changes only when that does, never on a step the layer shows.
    Q_PROPERTY(qreal sceneLevel READ sceneLevel NOTIFY sceneLevelChanged FINAL)

public:
    explicit PulseLayer(QQuickItem *parent = nullptr);
    ~PulseLayer() override;

    FaceText *source() const { return m_source; }
    void setSource(FaceText *source);
    FaceText *over() const { return m_over; }
    void setOver(FaceText *over);
    Pulse *pulse() const { return m_pulse; }
    void setPulse(Pulse *pulse);
    bool clear() const { return m_clear; }
    void setClear(bool clear);
    bool covering() const { return m_covering; }
    qreal sceneLevel() const { return m_sceneLevel; }

    // The layer's own window while the pulse runs; for tests.
    QWindow *layerWindow() const;

signals:
    void sourceChanged();
    void pulseChanged();
    void overChanged();
    void clearChanged();
    void coveringChanged();
    void sceneLevelChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void follow();
    void refresh();
    void repaint();
    void showOpacity();
    bool pointerOverView() const;
    void followPulse();
    void checkOverlap();
    void updateSceneLevel();

    QPointer<FaceText> m_source;
    QPointer<FaceText> m_over;
    QPointer<Pulse> m_pulse;
    QPointer<QQuickWindow> m_view;
    std::unique_ptr<LayerWindow> m_layer;
    qreal m_level = 1;
    qreal m_sceneLevel = 1;
    bool m_running = false;
    bool m_clear = false;
    bool m_overlapped = false;
    bool m_covering = false;
    bool m_composited = false;
    QMetaObject::Connection m_afterFrame;
};

} // namespace quelvaro::view
