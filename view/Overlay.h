#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Controls.h"
#include "Countdown.h"
#include "Face.h"
#include "Preferences.h"
#include "WindowActions.h"
#include "settings/SettingsSheet.h"

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace quelvaro {

class Clock;
class Countdown;
class CuePlayer;
class Preferences;
class PreferenceStore;
class WindowActions;
class WindowHost;

// The view's state and start-up: owns the preferences and the countdown and
// reaches the window only through the host the shell installed.
class Overlay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(quelvaro::Countdown *countdown READ countdown CONSTANT)
    Q_PROPERTY(quelvaro::Preferences *prefs READ prefs CONSTANT)
    Q_PROPERTY(quelvaro::WindowActions *window READ window CONSTANT)
    Q_PROPERTY(quelvaro::Controls *controls READ controls CONSTANT)
    Q_PROPERTY(quelvaro::Face *face READ face CONSTANT)
    Q_PROPERTY(quelvaro::SettingsSheet *sheet READ sheet CONSTANT)
    Q_PROPERTY(bool settingsOpen READ settingsOpen NOTIFY settingsOpenChanged)

public:
    // What the view gets from outside. Anything left null gets the real
    // thing (clock, sound, the user's settings file) or nothing (no host:
    // window requests are no-ops).
    struct Bridge
    {
        WindowHost *host = nullptr;
        Clock *clock = nullptr;
        CuePlayer *cues = nullptr;
        PreferenceStore *store = nullptr;
    };

    explicit Overlay(const Bridge &bridge, QObject *parent = nullptr);
    ~Overlay() override;

    // The view's start page, compiled into the program.
    static QUrl startPage();

    // Called by the shell (or a test) before the view is loaded.
    static void installHost(WindowHost *host);
    static void installBridge(const Bridge &bridge);
    static Overlay *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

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
    // Makes the pin agree with `sticky`.
    void applySticky();

signals:
    void settingsOpenChanged();

private:
    WindowHost *m_host = nullptr;
    std::unique_ptr<PreferenceStore> m_ownStore;
    PreferenceStore *m_store = nullptr;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<CuePlayer> m_ownCues;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<Countdown> m_countdown;
    std::unique_ptr<WindowActions> m_window;
    std::unique_ptr<Controls> m_controls;
    std::unique_ptr<Face> m_face;
    std::unique_ptr<SettingsSheet> m_sheet;
    bool m_started = false;
};

} // namespace quelvaro
