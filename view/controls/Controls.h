#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "view/paint/Glyph.h"

#include <optional>

namespace quelvaro::timer {
class Countdown;
} // namespace quelvaro::timer

namespace quelvaro::view {

// What the dock's buttons show that depends on the view's state: the start
// button's glyph and tooltip, the pin's mark and tooltip; and whether the
// window buttons have room beside the dock.
class Controls : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Controls)
    QML_ELEMENT
    QML_UNCREATABLE("owned by Overlay")
    Q_PROPERTY(
        quelvaro::view::Glyph::Shape startGlyph READ startGlyph NOTIFY startButtonChanged FINAL)
    Q_PROPERTY(QString startTip READ startTip NOTIFY startButtonChanged FINAL)
    Q_PROPERTY(bool pinOn READ pinOn NOTIFY pinChanged FINAL)
    Q_PROPERTY(QString pinTip READ pinTip NOTIFY pinChanged FINAL)
    // The boxes of the dock at rest and of the window-button row, in view coordinates.
    Q_PROPERTY(QRectF dockBox READ dockBox WRITE setDockBox NOTIFY boxesChanged FINAL)
    Q_PROPERTY(QRectF chromeBox READ chromeBox WRITE setChromeBox NOTIFY boxesChanged FINAL)
    Q_PROPERTY(bool chromeShown READ chromeShown NOTIFY chromeShownChanged FINAL)

public:
    explicit Controls(timer::Countdown &countdown, QObject *parent = nullptr);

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

    QRectF dockBox() const { return m_dockBox; }
    void setDockBox(const QRectF &box);
    QRectF chromeBox() const { return m_chromeBox; }
    void setChromeBox(const QRectF &box);
    // The window buttons stand aside while they would overlap the dock (a
    // small window): the dock's buttons, the start button above all, stay
    // whole and take their own clicks, never a close or a minimize.
    bool chromeShown() const { return m_chromeShown; }

    // The value of `running` the start button last showed; none before the first render.
    std::optional<bool> btnIconRunning() const { return m_btnIconRunning; }

signals:
    void startButtonChanged();
    void pinChanged();
    void boxesChanged();
    void chromeShownChanged();

private:
    timer::Countdown &m_countdown;
    std::optional<bool> m_btnIconRunning;
    Glyph::Shape m_startGlyph = Glyph::None;
    QString m_startTip;
    bool m_pinOn = false;
    QString m_pinTip = QStringLiteral("Sticky");
    QRectF m_dockBox;
    QRectF m_chromeBox;
    bool m_chromeShown = true;

    void updateChromeShown();
};

} // namespace quelvaro::view
