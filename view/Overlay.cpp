#include "view/Overlay.h"

#include "prefs/PrefsIo.h"

#include <QCoreApplication>

namespace quelvaro::view {

Overlay::Overlay(const Parts &parts, QObject *parent)
    : QObject(parent), m_host(parts.host), m_store(parts.store),
      m_countdown(m_prefs, parts.clock, parts.cues), m_window(m_host), m_controls(m_countdown),
      m_face(m_prefs, m_countdown, parts.clock),
      m_sheet(m_prefs, m_countdown,
              SettingsSheet::Hooks{[this] { m_window.openSettingsView(); },
                                   [this] { m_window.closeSettingsView(); },
                                   [this] { savePrefs(); }})
{
    connect(&m_sheet, &SettingsSheet::openChanged, this, &Overlay::settingsOpenChanged);
    // Ending the program with the sheet open keeps what was set in it; on a
    // session end this is the last thing that runs.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &m_sheet, &SettingsSheet::saveBeforeExit);
}

Overlay::~Overlay() = default;

QUrl Overlay::startPage()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quelvaro/Main.qml"));
}

void Overlay::prepare()
{
    // Nothing may read a setting before the stored ones are in.
    prefs::loadPrefs(m_prefs, m_store);
    m_countdown.resetRemainingToTotal();
    // Set whether or not loading changed a setting: the plate starts
    // transparent and only a change would have coloured it.
    m_face.applyColorMode();
    m_face.applyBg();
    // Before the first show: the window never appears in the wrong band.
    applySticky();
    m_sheet.startUp();
    m_countdown.render();
}

void Overlay::appear()
{
    // The window is still hidden; the user first sees it in place and drawn.
    m_window.placeAndShow();
    m_face.startTransitions();
}

void Overlay::savePrefs()
{
    prefs::savePrefs(m_prefs, m_store);
}

void Overlay::openSettings()
{
    m_sheet.openSettings();
}

void Overlay::pinClicked()
{
    m_prefs.setSticky(!m_prefs.sticky());
    applySticky();
    savePrefs();
}

void Overlay::applySticky()
{
    m_controls.showSticky(m_prefs.sticky());
    m_window.sticky().apply(m_prefs.sticky());
}

void Overlay::closeSettings()
{
    m_sheet.closeSettings();
}

} // namespace quelvaro::view
