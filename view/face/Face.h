#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "view/face/FitText.h"
#include "view/face/Pulse.h"

namespace quelvaro::prefs {
class Preferences;
} // namespace quelvaro::prefs

namespace quelvaro::timer {
class Clock;
class Countdown;
} // namespace quelvaro::timer

namespace quelvaro::view {

// The face's state over the countdown and the preferences: the fitted text
// size, the plate colour, the colour-mode flags and the shadows they select,
// the animation switches and the hover state. QML binds to it and plays the
// transitions.
class Face : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Face)
    QML_ELEMENT
    QML_UNCREATABLE("The face belongs to the overlay")

    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY fontSizeChanged FINAL)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged FINAL)
    Q_PROPERTY(QColor plateColor READ plateColor NOTIFY bgChanged FINAL)
    // The countdown's digit colour, the warning blend included.
    Q_PROPERTY(QColor digitColor READ digitColor NOTIFY digitColorChanged FINAL)
    Q_PROPERTY(bool bgFaint READ bgFaint NOTIFY bgChanged FINAL)
    Q_PROPERTY(bool fcBlack READ fcBlack NOTIFY colorModeChanged FINAL)
    Q_PROPERTY(QVariantList timeShadows READ timeShadows NOTIFY shadowsChanged FINAL)
    Q_PROPERTY(QColor previewColor READ previewColor NOTIFY colorModeChanged FINAL)
    Q_PROPERTY(QVariantList previewShadows READ previewShadows NOTIFY colorModeChanged FINAL)
    Q_PROPERTY(qreal timeSpacing READ timeSpacing CONSTANT FINAL)
    Q_PROPERTY(QString watermarkText READ watermarkText CONSTANT FINAL)
    Q_PROPERTY(qreal watermarkSize READ watermarkSize CONSTANT FINAL)
    Q_PROPERTY(qreal watermarkSpacing READ watermarkSpacing CONSTANT FINAL)
    Q_PROPERTY(QColor watermarkColor READ watermarkColor NOTIFY colorModeChanged FINAL)
    Q_PROPERTY(QVariantList watermarkShadows READ watermarkShadows NOTIFY colorModeChanged FINAL)
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY dimmedChanged FINAL)
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY pulsingChanged FINAL)
    // The overtime pulse's opacity; it runs while `pulsing`.
    Q_PROPERTY(quelvaro::view::Pulse *pulse READ pulse CONSTANT FINAL)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged FINAL)
    Q_PROPERTY(bool transitions READ transitions NOTIFY transitionsChanged FINAL)

public:
    static constexpr qreal InitialSize = 64;
    static constexpr int FaintBelow = 35;
    static constexpr qreal WatermarkSize = 9;
    static constexpr qreal WatermarkSpacing = 0.05;

    Face(prefs::Preferences &prefs, timer::Countdown &countdown, timer::Clock &clock,
         QObject *parent = nullptr);

    // Fits the time text to the view: on every render and size change.
    void fitText();
    // Plate colour from bgColor at bgOpacity / 100; bg-faint below 35.
    void applyBg();
    // fc-white or fc-black from the colour mode.
    void applyColorMode();
    // The face is in place: transitions start, and the entry plays from the
    // first frame on the screen (frameShown).
    void startTransitions();
    // The window has shown its first frame.
    Q_INVOKABLE void frameShown();

    qreal fontSize() const { return m_fontSize; }
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(const QSizeF &size);
    QColor plateColor() const { return m_plateColor; }
    QColor digitColor() const;
    bool bgFaint() const { return m_bgFaint; }
    bool fcBlack() const { return m_fcBlack; }
    QVariantList timeShadows() const;
    QColor previewColor() const;
    QVariantList previewShadows() const;
    qreal timeSpacing() const { return FitText::Spacing; }
    QString watermarkText() const;
    qreal watermarkSize() const { return WatermarkSize; }
    qreal watermarkSpacing() const { return WatermarkSpacing; }
    QColor watermarkColor() const;
    QVariantList watermarkShadows() const;
    bool dimmed() const { return m_dimmed; }
    bool pulsing() const { return m_pulsing; }
    Pulse *pulse() { return &m_pulse; }
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool transitions() const { return m_transitions; }

signals:
    void fontSizeChanged();
    void viewSizeChanged();
    void bgChanged();
    void digitColorChanged();
    void colorModeChanged();
    void shadowsChanged();
    void dimmedChanged();
    void pulsingChanged();
    void hoveredChanged();
    void transitionsChanged();
    // Play the entry animation from its start.
    void entry();

private:
    void followCountdown();

    prefs::Preferences &m_prefs;
    timer::Countdown &m_countdown;
    FitText m_fit;
    Pulse m_pulse;

    qreal m_fontSize = InitialSize;
    QSizeF m_viewSize;
    QColor m_plateColor = Qt::transparent;
    bool m_bgFaint = false;
    bool m_fcBlack = false;
    bool m_entryAwaitsFrame = false;
    bool m_frameShown = false;
    bool m_dimmed = false;
    bool m_pulsing = false;
    bool m_hovered = false;
    bool m_transitions = false;
};

} // namespace quelvaro::view
