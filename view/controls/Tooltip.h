#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;

namespace quelvaro::view {

class TipWindow;

// A control's tooltip, shown in a small top-level window of its own
// (TipWindow): outside the overlay, above it, never clipped by the window
// however small. It shows once the pointer has rested on the control for
// ShowDelayMs and goes when the pointer leaves or the control is pressed;
// after a press it stays away until the pointer leaves and comes back, as
// the platform's tooltips do. A change of text while shown redraws it.
// Declared inside the control it belongs to, whose window owns the tip.
class Tooltip : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tooltip)
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged FINAL)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)

public:
    static constexpr int ShowDelayMs = 600;

    explicit Tooltip(QObject *parent = nullptr);
    ~Tooltip() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);
    bool shown() const { return m_shown; }
    // The tip's window while it has one; for tests.
    TipWindow *window() const { return m_window.get(); }

signals:
    void textChanged();
    void hoveredChanged();
    void pressedChanged();
    void shownChanged();

private:
    void show();
    void hide();
    QQuickItem *control() const;

    QString m_text;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_dismissed = false; // pressed while hovered: no tip until the pointer leaves
    bool m_shown = false;
    QTimer m_delay;
    std::unique_ptr<TipWindow> m_window;
};

} // namespace quelvaro::view
