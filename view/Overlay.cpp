#include "view/Overlay.h"

#include "prefs/PreferenceStore.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsIo.h"
#include "shell/WindowHost.h"
#include "timer/Countdown.h"
#include "view/window/WinCall.h"
#include "view/window/WindowActions.h"

#include <QCoreApplication>

namespace quelvaro::view {

Overlay::Overlay(const Parts &parts, QObject *parent)
    : QObject(parent), m_host(parts.host), m_store(parts.store),
      m_prefs(std::make_unique<prefs::Preferences>())
{
    m_countdown = std::make_unique<timer::Countdown>(*m_prefs, parts.clock, parts.cues);
    m_window = std::make_unique<WindowActions>(m_host);
    m_controls = std::make_unique<Controls>(*m_countdown);
    m_face = std::make_unique<Face>(*m_prefs, *m_countdown, parts.clock);
    m_sheet = std::make_unique<SettingsSheet>(
        *m_prefs, *m_countdown,
        SettingsSheet::Hooks{[this] { m_window->openSettingsView(); },
                             [this] { m_window->closeSettingsView(); }, [this] { savePrefs(); }});
    connect(m_sheet.get(), &SettingsSheet::openChanged, this, &Overlay::settingsOpenChanged);
    // Ending the program with the sheet open keeps what was set in it; on a
    // session end this is the last thing that runs.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, m_sheet.get(), &SettingsSheet::saveBeforeExit);
}

Overlay::~Overlay() = default;

QUrl Overlay::startPage()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quelvaro/Main.qml"));
}

void Overlay::startUp()
{
    if (m_started)
        return;
    m_started = true;
    // Nothing may read a setting before the stored ones are in.
    loadPrefs(*m_prefs, m_store);
    m_countdown->resetRemainingToTotal();
    m_face->applyColorMode();
    m_face->applyBg();
    // Before the first show: the window never appears in the wrong band.
    applySticky();
    m_sheet->startUp();
    m_countdown->render();
    // The window is still hidden; the user first sees it in place and drawn.
    m_window->placeAndShow();
    m_face->startTransitions();
}

void Overlay::savePrefs()
{
    quelvaro::prefs::savePrefs(*m_prefs, m_store);
}

void Overlay::openSettings()
{
    m_sheet->openSettings();
}

void Overlay::pinClicked()
{
    m_prefs->setSticky(!m_prefs->sticky());
    applySticky();
    savePrefs();
}

void Overlay::applySticky()
{
    m_controls->showSticky(m_prefs->sticky());
    m_window->sticky().apply(m_prefs->sticky());
}

void Overlay::closeSettings()
{
    m_sheet->closeSettings();
}

} // namespace quelvaro::view
