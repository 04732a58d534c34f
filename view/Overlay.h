#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Countdown.h"
#include "Preferences.h"
#include "controls/Controls.h"
#include "face/Face.h"
#include "settings/SettingsSheet.h"
#include "window/WindowActions.h"

#include <memory>

namespace quelvaro {

class Clock;
class Countdown;
class CuePlayer;
class Preferences;
class PreferenceStore;
class WindowActions;
class WindowHost;

// The view's state and start-up: owns the preferences and the countdown and
// reaches the window only through the host it is given. The program builds
// one and hands it to the start page.
class Overlay : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Overlay)
    QML_ELEMENT
    QML_UNCREATABLE("built by the program")
    Q_PROPERTY(quelvaro::Countdown *countdown READ countdown CONSTANT FINAL)
    Q_PROPERTY(quelvaro::Preferences *prefs READ prefs CONSTANT FINAL)
    Q_PROPERTY(quelvaro::WindowActions *window READ window CONSTANT FINAL)
    Q_PROPERTY(quelvaro::Controls *controls READ controls CONSTANT FINAL)
    Q_PROPERTY(quelvaro::Face *face READ face CONSTANT FINAL)
    Q_PROPERTY(quelvaro::SettingsSheet *sheet READ sheet CONSTANT FINAL)
    Q_PROPERTY(bool settingsOpen READ settingsOpen NOTIFY settingsOpenChanged FINAL)

public:
    // What the view gets from outside. Without a host, window requests are no-ops.
    struct Parts
    {
        WindowHost *host = nullptr;
        Clock &clock;
        CuePlayer &cues;
        PreferenceStore &store;
    };

    explicit Overlay(const Parts &parts, QObject *parent = nullptr);
    ~Overlay() override;

    // The view's start page, compiled into the program. Its root takes the
    // overlay as its required `overlay` property.
    static QUrl startPage();

    Countdown *countdown() const { return m_countdown.get(); }
    Preferences *prefs() const { return m_prefs.get(); }
    WindowActions *window() const { return m_window.get(); }
    Controls *controls() const { return m_controls.get(); }
    Face *face() const { return m_face.get(); }
    SettingsSheet *sheet() const { return m_sheet.get(); }
    bool settingsOpen() const { return m_sheet->isOpen(); }
    WindowHost *host() const { return m_host; }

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
    WindowHost *m_host = nullptr;
    PreferenceStore &m_store;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<Countdown> m_countdown;
    std::unique_ptr<WindowActions> m_window;
    std::unique_ptr<Controls> m_controls;
    std::unique_ptr<Face> m_face;
    std::unique_ptr<SettingsSheet> m_sheet;
    bool m_started = false;
};

} // namespace quelvaro
