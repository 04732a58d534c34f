#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "prefs/Preferences.h"
#include "timer/Countdown.h"
#include "view/controls/Controls.h"
#include "view/face/Face.h"
#include "view/settings/SettingsSheet.h"
#include "view/window/WindowActions.h"

namespace quelvaro::prefs {
class PreferenceStore;
} // namespace quelvaro::prefs

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::timer {
class Clock;
class CuePlayer;
} // namespace quelvaro::timer

namespace quelvaro::view {

// The view's state: owns the preferences, the countdown and the parts the
// page binds to, built in the order they need one another, and reaches the
// window only through the host it is given. The program's assembly builds
// one, starts it and hands it to the start page; the page only presents it.
class Overlay : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Overlay)
    QML_ELEMENT
    QML_UNCREATABLE("built by the program")
    Q_PROPERTY(quelvaro::timer::Countdown *countdown READ countdown CONSTANT FINAL)
    Q_PROPERTY(quelvaro::prefs::Preferences *prefs READ prefs CONSTANT FINAL)
    Q_PROPERTY(quelvaro::view::WindowActions *window READ window CONSTANT FINAL)
    Q_PROPERTY(quelvaro::view::Controls *controls READ controls CONSTANT FINAL)
    Q_PROPERTY(quelvaro::view::Face *face READ face CONSTANT FINAL)
    Q_PROPERTY(quelvaro::view::SettingsSheet *sheet READ sheet CONSTANT FINAL)
    Q_PROPERTY(bool settingsOpen READ settingsOpen NOTIFY settingsOpenChanged FINAL)

public:
    // What the view gets from outside. Without a host, window requests are no-ops.
    struct Parts
    {
        shell::WindowHost *host = nullptr;
        timer::Clock &clock;
        timer::CuePlayer &cues;
        prefs::PreferenceStore &store;
    };

    explicit Overlay(const Parts &parts, QObject *parent = nullptr);
    ~Overlay() override;

    // The view's start page, compiled into the program. Its root takes the
    // overlay as its required `overlay` property.
    static QUrl startPage();

    timer::Countdown *countdown() { return &m_countdown; }
    prefs::Preferences *prefs() { return &m_prefs; }
    WindowActions *window() { return &m_window; }
    Controls *controls() { return &m_controls; }
    Face *face() { return &m_face; }
    SettingsSheet *sheet() { return &m_sheet; }
    bool settingsOpen() const { return m_sheet.isOpen(); }
    shell::WindowHost *host() const { return m_host; }

    // Start-up, in two halves around the loading of the page. First the
    // stored settings and the state they give, through the first render, so
    // the page is built from them; then, once the page is in the hidden
    // window, the window placed and shown and the face's transitions on.
    void prepare();
    void appear();

    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void closeSettings();
    // Writes all eleven settings; a failure is reported and changes nothing else.
    Q_INVOKABLE void savePrefs();

    // The pin: flips sticky mode and shows it.
    Q_INVOKABLE void pinClicked();
    // Makes the pin, the window's topmost state and its renewals agree with `sticky`.
    void applySticky();

signals:
    void settingsOpenChanged();

private:
    shell::WindowHost *m_host = nullptr;
    prefs::PreferenceStore &m_store;
    // In construction order: each part needs only those above it.
    prefs::Preferences m_prefs;
    timer::Countdown m_countdown;
    WindowActions m_window;
    Controls m_controls;
    Face m_face;
    SettingsSheet m_sheet;
};

} // namespace quelvaro::view
