#include "PrefsIo.h"

#include "PreferenceStore.h"
#include "Preferences.h"
#include "StoredText.h"

#include <QDebug>
#include <QLoggingCategory>

namespace quelvaro {

namespace {

Q_LOGGING_CATEGORY(lcPrefs, "quelvaro.prefs")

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

// Counts the settings that took their stored value.
class Reader
{
public:
    explicit Reader(const PreferenceStore &store) : m_store(store) {}

    int accepted() const { return m_accepted; }

    template <typename Setter> void integer(const QString &name, qint64 min, qint64 max, Setter set)
    {
        if (const auto text = m_store.get(name)) {
            if (const auto value = storedText::readInteger(*text, min, max))
                accept(set, *value);
        }
    }

    template <typename Check, typename Setter>
    void text(const QString &name, Check check, Setter set)
    {
        if (const auto text = m_store.get(name)) {
            if (const auto value = check(*text))
                accept(set, *value);
        }
    }

    template <typename Setter> void flag(const QString &name, Setter set)
    {
        if (const auto text = m_store.get(name))
            accept(set, storedText::readFlag(*text));
    }

private:
    template <typename Setter, typename T> void accept(Setter &set, const T &value)
    {
        set(value);
        ++m_accepted;
    }

    const PreferenceStore &m_store;
    int m_accepted = 0;
};

} // namespace

void loadPrefs(Preferences &prefs, PreferenceStore &store)
{
    const PreferenceStore::LoadResult loaded = store.load();
    switch (loaded.kind) {
    case PreferenceStore::LoadResult::Ready:
    case PreferenceStore::LoadResult::Damaged:
        break;
    case PreferenceStore::LoadResult::Missing:
        return; // the first run: nothing to say
    case PreferenceStore::LoadResult::Failed:
        qCWarning(lcPrefs).noquote()
            << "preferences: cannot read the saved settings:" << loaded.problem
            << "- using the defaults";
        return;
    }

    Reader read(store);
    read.integer(key::totalSec, 1, Preferences::MaxTotalSec,
                 [&](qint64 v) { prefs.setTotalSec(v); });
    read.text(key::bgColor, storedText::readBgColor,
              [&](const QString &v) { prefs.setBgColor(v); });
    read.integer(key::bgOpacity, 0, 100, [&](qint64 v) { prefs.setBgOpacity(int(v)); });
    read.text(key::colorMode, storedText::readColorMode,
              [&](const QString &v) { prefs.setColorMode(v); });
    read.integer(key::warnPercent, 1, 100, [&](qint64 v) { prefs.setWarnPercent(int(v)); });
    read.integer(key::beepLast, 0, 20, [&](qint64 v) { prefs.setBeepLast(int(v)); });
    read.flag(key::sticky, [&](bool v) { prefs.setSticky(v); });
    read.flag(key::overtime, [&](bool v) { prefs.setOvertime(v); });
    read.flag(key::otRemind, [&](bool v) { prefs.setOtRemind(v); });
    read.integer(key::otRemindBeeps, 1, 3, [&](qint64 v) { prefs.setOtRemindBeeps(int(v)); });
    read.integer(key::otRemindEvery, 1, 999, [&](qint64 v) { prefs.setOtRemindEvery(int(v)); });

    if (loaded.kind == PreferenceStore::LoadResult::Damaged)
        qCWarning(lcPrefs).noquote()
            << "preferences: cannot read the saved settings cleanly:" << loaded.problem << "- kept"
            << read.accepted()
            << "of the 11 settings, the others are defaults; the file is copied to"
            << loaded.backupPath << "before the next save replaces it";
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
    qCWarning(lcPrefs).noquote()
        << "preferences: cannot save the settings:" << problem
        << "- the saved file is left as it was; the current settings stay in effect until "
           "the program ends";
    return false;
}

} // namespace quelvaro
