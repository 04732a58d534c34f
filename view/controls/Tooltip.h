#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quelvaro {

class TipWindow;

// A button's tooltip, shown as a small top-level tooltip window of its own:
// outside the overlay, above it, never clipped by the window however small.
// It shows once the pointer has rested on the button for ShowDelayMs, and
// goes when the pointer leaves or the button is pressed (until the pointer
// comes back). A change of text while shown redraws it.
class Tooltip : public QObject
{
    Q_OBJECT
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

signals:
    void textChanged();
    void hoveredChanged();
    void pressedChanged();
    void shownChanged();

private:
    void show();
    void hide();

    QString m_text;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_dismissed = false; // pressed while hovered: no tip until the pointer leaves
    bool m_shown = false;
    QTimer m_delay;
    std::unique_ptr<TipWindow> m_window;
};

} // namespace quelvaro
