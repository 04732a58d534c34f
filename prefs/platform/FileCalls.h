// The file calls Qt has no portable form for, one source per system.
#pragma once

#include <QString>

namespace quelvaro::prefs {

// Asks the system to put the bytes of a written, closed file on the disk;
// QFile has no call for it, and QSaveFile ignores its failure. Returns what
// went wrong, or an empty text.
QString syncToDisk(const QString &path);

// Puts the file `from` in place of `to` in one step, an existing `to`
// replaced (QFile::rename refuses to). Returns what went wrong, or an empty
// text; `from` is left where it was on failure.
QString replaceFile(const QString &from, const QString &to);

} // namespace quelvaro::prefs
