#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class QFileDevice;

namespace quelvaro::prefs {

// Writes the bytes into an open file and closes it, checking every write, the
// flush and the close, so that a full disk is never taken for success; with
// `sync` the bytes reach the disk before the close. Returns what went wrong,
// or an empty text.
enum class Sync
{
    No,
    Yes,
};
QString writeAndClose(QFileDevice &file, const QByteArray &bytes, Sync sync);

// A new file written beside the one it is to replace, then put in its place
// in one step: the path holds either its old content or the whole new one,
// never a part. Dropped before `replace`, it leaves nothing behind.
class ReplacementFile
{
public:
    explicit ReplacementFile(QString path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Writes the new content, flushed, synced and closed. Returns what went
    // wrong, or an empty text; the old file is untouched either way.
    QString write(const QByteArray &bytes);
    // Puts the written file in place of the old one.
    QString replace();

private:
    QString m_path;
    // A plain file of a new name, not a QTemporaryFile: on Windows that one
    // keeps its handle after closing, and the swap meets a sharing violation.
    QFile m_scratch;
    bool m_placed = false;
};

} // namespace quelvaro::prefs
