#include "Overlay.h"

#include "Countdown.h"
#include "PreferenceStore.h"
#include "Preferences.h"
#include "PrefsIo.h"
#include "WindowHost.h"
#include "window/WinCall.h"
#include "window/WindowActions.h"

namespace quelvaro {

Overlay::Overlay(const Parts &parts, QObject *parent)
    : QObject(parent), m_host(parts.host), m_store(parts.store),
      m_prefs(std::make_unique<Preferences>())
{
    m_countdown = std::make_unique<Countdown>(*m_prefs, parts.clock, parts.cues);
    m_window = std::make_unique<WindowActions>(m_host);
    m_controls = std::make_unique<Controls>(*m_countdown);
    m_face = std::make_unique<Face>(*m_prefs, *m_countdown);
}

Overlay::~Overlay() = default;

QUrl Overlay::startPage()
{
    return QUrl(QStringLiteral("qrc:/quelvaro/view/Main.qml"));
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
    m_countdown->render();
    // The window is still hidden; the user first sees it in place and drawn.
    m_window->placeAndShow();
    m_face->startTransitions();
}

void Overlay::savePrefs()
{
    quelvaro::savePrefs(*m_prefs, m_store);
}

void Overlay::openSettings()
{
    if (m_settingsOpen)
        return;
    m_settingsOpen = true;
    emit settingsOpenChanged();
    m_window->openSettingsView();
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
    if (!m_settingsOpen)
        return;
    m_settingsOpen = false;
    emit settingsOpenChanged();
    m_window->closeSettingsView();
}

} // namespace quelvaro
