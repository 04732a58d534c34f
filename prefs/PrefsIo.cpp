/*
 * Moves the settings between a Preferences object and a PreferenceStore. loadPrefs has the store
 * load, stops on Missing or Failed, and otherwise passes each key through a Reader, which parses
 * the text with storedText and calls the matching setter only when the text passes. savePrefs goes
 * the other way: it sets every value as its text, then commits once so all of them become durable
 * together. Trouble is reported through the quelvaro.prefs logging category.
 */
#include "prefs/PrefsIo.h"

#include "prefs/PreferenceStore.h"
#include "prefs/Preferences.h"
#include "prefs/StoredText.h"

#include <QDebug>
#include <QLoggingCategory>

namespace quelvaro::prefs {

namespace {

Q_LOGGING_CATEGORY(lcPrefs, "quelvaro.prefs")

// Counts the settings that took their stored value.
class Reader
{
public:
    // Keeps a reference, so the store must outlive the Reader; it only calls get.
    explicit Reader(const PreferenceStore &store) : m_store(store) {}

    int accepted() const { return m_accepted; }

    // A missing key, text that is no integer, an overflow or a value outside [min, max] leaves the
    // setting alone: stored BeepLast "25" parses but exceeds 20, so beepLast stays as it was (10
    // on a fresh object).
    template <typename Setter> void number(const preference::Number &setting, Setter set)
    {
        if (const auto text = m_store.get(QLatin1String(setting.key))) {
            if (const auto value = storedText::readInteger(*text, setting.min, setting.max))
                accept(set, *value);
        }
    }

    // A setting kept as text (preference::Text or preference::Choice), taken
    // when `check` makes a value of it.
    template <typename Setting, typename Check, typename Setter>
    void text(const Setting &setting, Check check, Setter set)
    {
        if (const auto text = m_store.get(QLatin1String(setting.key))) {
            if (const auto value = check(*text))
                accept(set, *value);
        }
    }

    // Every present text is taken: readFlag gives true only for exactly "true", so "TRUE" or "yes"
    // sets false and still counts as accepted.
    template <typename Setter> void flag(const preference::Flag &setting, Setter set)
    {
        if (const auto text = m_store.get(QLatin1String(setting.key)))
            accept(set, storedText::readFlag(*text));
    }

private:
    // Counts every value handed to a setter, also one equal to the current value that sends no
    // signal.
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
    // A Damaged store still gives what it could read, so it goes on to read the keys like a Ready
    // one.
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
    using namespace preference;
    read.number(TotalSec, [&](qint64 v) { prefs.setTotalSec(v); });
    read.text(BgColor, storedText::readBgColor, [&](const QString &v) { prefs.setBgColor(v); });
    // The narrowing to int is exact, as readInteger has already held the value to [0, 100].
    read.number(BgOpacity, [&](qint64 v) { prefs.setBgOpacity(int(v)); });
    read.text(preference::ColorMode, storedText::readColorMode,
              [&](prefs::ColorMode v) { prefs.setColorMode(v); });
    read.number(WarnPercent, [&](qint64 v) { prefs.setWarnPercent(int(v)); });
    read.number(BeepLast, [&](qint64 v) { prefs.setBeepLast(int(v)); });
    read.flag(Sticky, [&](bool v) { prefs.setSticky(v); });
    read.flag(Overtime, [&](bool v) { prefs.setOvertime(v); });
    read.flag(OtRemind, [&](bool v) { prefs.setOtRemind(v); });
    read.number(OtRemindBeeps, [&](qint64 v) { prefs.setOtRemindBeeps(int(v)); });
    read.number(OtRemindEvery, [&](qint64 v) { prefs.setOtRemindEvery(int(v)); });

    // The count shows how much survived, e.g. "kept 8 of the 11 settings" when three keys were
    // missing, unreadable or refused.
    if (loaded.kind == PreferenceStore::LoadResult::Damaged)
        qCWarning(lcPrefs).noquote()
            << "preferences: cannot read the saved settings cleanly:" << loaded.problem << "- kept"
            << read.accepted() << "of the" << preference::Count
            << "settings, the others are defaults; the file is copied to" << loaded.backupPath
            << "before the next save replaces it";
}

// Sets all eleven keys, changed or not, so the committed file holds a text for each.
bool savePrefs(const Preferences &prefs, PreferenceStore &store)
{
    using namespace preference;
    auto set = [&](const auto &setting, const QString &text) {
        store.set(QLatin1String(setting.key), text);
    };
    set(TotalSec, QString::number(prefs.totalSec()));
    set(BgColor, prefs.bgColor());
    set(BgOpacity, QString::number(prefs.bgOpacity()));
    set(preference::ColorMode, storedText::colorModeText(prefs.colorMode()));
    set(WarnPercent, QString::number(prefs.warnPercent()));
    set(BeepLast, QString::number(prefs.beepLast()));
    set(Sticky, storedText::flagText(prefs.sticky()));
    set(Overtime, storedText::flagText(prefs.overtime()));
    set(OtRemind, storedText::flagText(prefs.otRemind()));
    set(OtRemindBeeps, QString::number(prefs.otRemindBeeps()));
    set(OtRemindEvery, QString::number(prefs.otRemindEvery()));

    // One commit after all the sets; an empty text means success.
    const QString problem = store.commit();
    if (problem.isEmpty())
        return true;
    qCWarning(lcPrefs).noquote()
        << "preferences: cannot save the settings:" << problem
        << "- the saved file is left as it was; the current settings stay in effect until "
           "the program ends";
    return false;
}

} // namespace quelvaro::prefs
