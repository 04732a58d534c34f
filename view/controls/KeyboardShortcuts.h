#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "timer/Countdown.h"

class QKeyEvent;

namespace quelvaro::view {

// Space, R and Escape for the whole view, whatever has focus inside it:
// watches its window's key events before any control gets them. Space and R
// act on `countdown`; Escape leaves an input field and, while the settings
// are open, asks for them to close.
class KeyboardShortcuts : public QQuickItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardShortcuts)
    QML_ELEMENT
    Q_PROPERTY(quelvaro::timer::Countdown *countdown READ countdown WRITE setCountdown NOTIFY
                   countdownChanged FINAL)
    Q_PROPERTY(
        bool settingsOpen READ settingsOpen WRITE setSettingsOpen NOTIFY settingsOpenChanged FINAL)

public:
    explicit KeyboardShortcuts(QQuickItem *parent = nullptr);

    timer::Countdown *countdown() const { return m_countdown; }
    void setCountdown(timer::Countdown *countdown);
    bool settingsOpen() const { return m_settingsOpen; }
    void setSettingsOpen(bool open);

    // The input fields of the view: text and number fields and sliders.
    static bool isInputField(const QQuickItem *item);

signals:
    void countdownChanged();
    void settingsOpenChanged();
    // Escape while the settings are open.
    void closeSettingsRequested();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKeyPress(QKeyEvent *event);
    void leaveInputField(QQuickItem *focused);

    QPointer<timer::Countdown> m_countdown;
    bool m_settingsOpen = false;
    QPointer<QQuickWindow> m_watched;
    bool m_swallowSpaceRelease = false;
};

} // namespace quelvaro::view
