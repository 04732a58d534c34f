#pragma once

namespace quelvaro::prefs {

class PreferenceStore;
class Preferences;

// Reads the eleven settings from the store, each checked on its own: a key
// that is missing or fails its check leaves its setting as it was. Writes
// nothing. A missing store is the first run and says nothing; one that
// cannot be read cleanly gives what could be read and is reported once on
// the diagnostic output.
void loadPrefs(Preferences &prefs, PreferenceStore &store);

// Writes all eleven settings as their texts and makes them durable. Returns
// false after reporting the failure once on the diagnostic output; the
// values in memory stay as they are.
bool savePrefs(const Preferences &prefs, PreferenceStore &store);

} // namespace quelvaro::prefs
