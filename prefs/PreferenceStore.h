#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quelvaro::prefs {

// The per-user store of setting texts. Reads and writes complete before they
// return; failures come back as one line of text for the diagnostic output.
class PreferenceStore
{
public:
    struct LoadResult
    {
        enum Kind
        {
            Ready,   // read cleanly
            Missing, // nothing stored yet: the normal first run
            Damaged, // read in part (or not at all); kept aside before the first save
            Failed,  // cannot be read and cannot be kept aside
        };
        Kind kind = Ready;
        QString problem;    // for Damaged and Failed
        QString backupPath; // for Damaged: where the file goes before the first save
    };

    virtual ~PreferenceStore() = default;

    // Reads what is stored. After Damaged, get finds what could be read;
    // after Missing or Failed, nothing.
    virtual LoadResult load() = 0;
    // The text last set under the key, or nothing when it was never set.
    virtual std::optional<QString> get(const QString &key) const = 0;
    virtual void set(const QString &key, const QString &text) = 0;
    // Makes every set since the last commit durable at once. Returns what
    // went wrong, or an empty text.
    virtual QString commit() = 0;
};

// The real store: an INI file in QSettings' format, keys at the top level.
// A save writes the whole file afresh (what was read, with the new texts)
// and replaces the old one at once, so it is never left half written, never
// waits on another program's lock and never grows with what it read.
class IniPreferenceStore final : public PreferenceStore
{
public:
    // Larger settings files are not read: nothing this program writes comes
    // near it, and parsing megabytes would hold up the window's first frame.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    explicit IniPreferenceStore(QString filePath);

    // "<per-user configuration folder>/<applicationId>/preferences.ini":
    // $XDG_CONFIG_HOME (or ~/.config) on Linux, %APPDATA% on Windows.
    static QString defaultFilePath(const QString &applicationId);

    QString filePath() const { return m_path; }
    // Where a file that could not be read cleanly is kept before it is replaced.
    QString backupPath() const { return m_path + QStringLiteral(".bak"); }

    LoadResult load() override;
    std::optional<QString> get(const QString &key) const override;
    void set(const QString &key, const QString &text) override;
    QString commit() override;

private:
    // Copies the file to backupPath(), or moves it there when it is large
    // (and says so in `moved`). Returns what went wrong, or an empty text.
    QString keepAside(bool &moved);
    // The file's new text, checked to read back whole.
    QString draft(QByteArray &bytes) const;

    QString m_path;
    // Every top-level key as read, in QSettings' own types, so that keys this
    // program does not know are written back as they were.
    QHash<QString, QVariant> m_read;
    QHash<QString, QString> m_texts;
    QStringList m_pending;
    bool m_keepAside = false;
    bool m_unread = false; // there, but not read: never to be replaced this run
};

} // namespace quelvaro::prefs
