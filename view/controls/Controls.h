#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "paint/Glyph.h"

#include <optional>

namespace quelvaro {

class Countdown;

// What the dock's buttons show that depends on the view's state: the start
// button's glyph and tooltip, the pin's mark and tooltip.
class Controls : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Controls)
    QML_ELEMENT
    QML_UNCREATABLE("owned by Overlay")
    Q_PROPERTY(quelvaro::Glyph::Shape startGlyph READ startGlyph NOTIFY startButtonChanged FINAL)
    Q_PROPERTY(QString startTip READ startTip NOTIFY startButtonChanged FINAL)
    Q_PROPERTY(bool pinOn READ pinOn NOTIFY pinChanged FINAL)
    Q_PROPERTY(QString pinTip READ pinTip NOTIFY pinChanged FINAL)

public:
    explicit Controls(Countdown &countdown, QObject *parent = nullptr);

    Glyph::Shape startGlyph() const { return m_startGlyph; }
    QString startTip() const { return m_startTip; }
    bool pinOn() const { return m_pinOn; }
    QString pinTip() const { return m_pinTip; }

    // A step of every render: the start button is rewritten only when
    // `running` differs from what it last showed, so a click whose press and
    // release straddle renders still lands on the same button.
    void updateStartButton();
    // The pin's mark and tooltip for the given sticky mode.
    void showSticky(bool sticky);

    // The value of `running` the start button last showed; none before the first render.
    std::optional<bool> btnIconRunning() const { return m_btnIconRunning; }

signals:
    void startButtonChanged();
    void pinChanged();

private:
    Countdown &m_countdown;
    std::optional<bool> m_btnIconRunning;
    Glyph::Shape m_startGlyph = Glyph::None;
    QString m_startTip;
    bool m_pinOn = false;
    QString m_pinTip = QStringLiteral("Sticky");
};

} // namespace quelvaro
