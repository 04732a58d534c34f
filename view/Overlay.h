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

#include <memory>

namespace quelvaro::prefs {
class Preferences;
class PreferenceStore;
} // namespace quelvaro::prefs

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::timer {
class Clock;
class Countdown;
class CuePlayer;
} // namespace quelvaro::timer

namespace quelvaro::view {

class WindowActions;

// The view's state and start-up: owns the preferences and the countdown and
// reaches the window only through the host it is given. The program builds
// one and hands it to the start page.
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

    timer::Countdown *countdown() const { return m_countdown.get(); }
    prefs::Preferences *prefs() const { return m_prefs.get(); }
    WindowActions *window() const { return m_window.get(); }
    Controls *controls() const { return m_controls.get(); }
    Face *face() const { return m_face.get(); }
    SettingsSheet *sheet() const { return m_sheet.get(); }
    bool settingsOpen() const { return m_sheet->isOpen(); }
    shell::WindowHost *host() const { return m_host; }

    // The view's start-up sequence: state, first render, then show and focus.
    Q_INVOKABLE void startUp();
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
    std::unique_ptr<prefs::Preferences> m_prefs;
    std::unique_ptr<timer::Countdown> m_countdown;
    std::unique_ptr<WindowActions> m_window;
    std::unique_ptr<Controls> m_controls;
    std::unique_ptr<Face> m_face;
    std::unique_ptr<SettingsSheet> m_sheet;
    bool m_started = false;
};

} // namespace quelvaro::view
