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

namespace quelvaro {

class Clock;
class CuePlayer;
class PreferenceStore;
class WindowHost;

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

    Countdown *countdown() { return &m_countdown; }
    Preferences *prefs() { return &m_prefs; }
    WindowActions *window() { return &m_window; }
    Controls *controls() { return &m_controls; }
    Face *face() { return &m_face; }
    SettingsSheet *sheet() { return &m_sheet; }
    bool settingsOpen() const { return m_sheet.isOpen(); }
    WindowHost *host() const { return m_host; }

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
    WindowHost *m_host = nullptr;
    PreferenceStore &m_store;
    // In construction order: each part needs only those above it.
    Preferences m_prefs;
    Countdown m_countdown;
    WindowActions m_window;
    Controls m_controls;
    Face m_face;
    SettingsSheet m_sheet;
};

} // namespace quelvaro
