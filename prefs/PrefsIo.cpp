#include "PrefsIo.h"

#include "PreferenceStore.h"
#include "Preferences.h"
#include "StoredText.h"

#include <QDebug>

#include <limits>

namespace quelvaro {

namespace {

namespace key {
const QString totalSec = QStringLiteral("totalSec");
const QString bgColor = QStringLiteral("bgColor");
const QString bgOpacity = QStringLiteral("bgOpacity");
const QString colorMode = QStringLiteral("colorMode");
const QString warnPercent = QStringLiteral("warnPercent");
const QString beepLast = QStringLiteral("beepLast");
const QString sticky = QStringLiteral("sticky");
const QString overtime = QStringLiteral("overtime");
const QString otRemind = QStringLiteral("otRemind");
const QString otRemindBeeps = QStringLiteral("otRemindBeeps");
const QString otRemindEvery = QStringLiteral("otRemindEvery");
} // namespace key

template <typename Setter>
void readInt(const PreferenceStore &store, const QString &name, qint64 min, qint64 max, Setter set)
{
    if (const auto text = store.get(name)) {
        if (const auto value = storedText::readInteger(*text, min, max))
            set(*value);
    }
}

template <typename Setter>
void readFlag(const PreferenceStore &store, const QString &name, Setter set)
{
    if (const auto text = store.get(name))
        set(storedText::readFlag(*text));
}

} // namespace

void loadPrefs(Preferences &prefs, PreferenceStore &store)
{
    const PreferenceStore::LoadResult loaded = store.load();
    switch (loaded.kind) {
    case PreferenceStore::LoadResult::Ready:
        break;
    case PreferenceStore::LoadResult::Missing:
        qInfo().noquote() << "preferences: no saved settings," << loaded.problem
                          << "- using the defaults";
        return;
    case PreferenceStore::LoadResult::Failed:
        qWarning().noquote() << "preferences: cannot read the saved settings:" << loaded.problem
                             << "- using the defaults";
        return;
    }

    readInt(store, key::totalSec, 1, std::numeric_limits<qint64>::max(),
            [&](qint64 v) { prefs.setTotalSec(v); });
    if (const auto text = store.get(key::bgColor)) {
        if (const auto color = storedText::readBgColor(*text))
            prefs.setBgColor(*color);
    }
    readInt(store, key::bgOpacity, 0, 100, [&](qint64 v) { prefs.setBgOpacity(int(v)); });
    if (const auto text = store.get(key::colorMode)) {
        if (const auto mode = storedText::readColorMode(*text))
            prefs.setColorMode(*mode);
    }
    readInt(store, key::warnPercent, 1, 100, [&](qint64 v) { prefs.setWarnPercent(int(v)); });
    readInt(store, key::beepLast, 0, 20, [&](qint64 v) { prefs.setBeepLast(int(v)); });
    readFlag(store, key::sticky, [&](bool v) { prefs.setSticky(v); });
    readFlag(store, key::overtime, [&](bool v) { prefs.setOvertime(v); });
    readFlag(store, key::otRemind, [&](bool v) { prefs.setOtRemind(v); });
    readInt(store, key::otRemindBeeps, 1, 3, [&](qint64 v) { prefs.setOtRemindBeeps(int(v)); });
    readInt(store, key::otRemindEvery, 1, 999, [&](qint64 v) { prefs.setOtRemindEvery(int(v)); });
}

bool savePrefs(const Preferences &prefs, PreferenceStore &store)
{
    store.set(key::totalSec, QString::number(prefs.totalSec()));
    store.set(key::bgColor, prefs.bgColor());
    store.set(key::bgOpacity, QString::number(prefs.bgOpacity()));
    store.set(key::colorMode, prefs.colorMode());
    store.set(key::warnPercent, QString::number(prefs.warnPercent()));
    store.set(key::beepLast, QString::number(prefs.beepLast()));
    store.set(key::sticky, storedText::flagText(prefs.sticky()));
    store.set(key::overtime, storedText::flagText(prefs.overtime()));
    store.set(key::otRemind, storedText::flagText(prefs.otRemind()));
    store.set(key::otRemindBeeps, QString::number(prefs.otRemindBeeps()));
    store.set(key::otRemindEvery, QString::number(prefs.otRemindEvery()));

    const QString problem = store.commit();
    if (problem.isEmpty())
        return true;
    qWarning().noquote() << "preferences: cannot save the settings:" << problem
                         << "- the current settings stay in effect until the program ends";
    return false;
}

} // namespace quelvaro
