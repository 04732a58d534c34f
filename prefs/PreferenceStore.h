#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelvaro {

// The per-user store of setting texts. Reads and writes complete before they
// return; failures come back as one line of text for the diagnostic output.
class PreferenceStore
{
public:
    struct LoadResult
    {
        enum Kind
        {
            Ready,
            Missing,
            Failed
        };
        Kind kind = Ready;
        QString problem; // for Missing and Failed
    };

    virtual ~PreferenceStore() = default;

    // Reads what is stored. After Missing or Failed, get finds nothing.
    virtual LoadResult load() = 0;
    // The text last set under the key, or nothing when it was never set.
    virtual std::optional<QString> get(const QString &key) const = 0;
    virtual void set(const QString &key, const QString &text) = 0;
    // Makes every set since the last commit durable at once. Returns what
    // went wrong, or an empty text.
    virtual QString commit() = 0;
};

// The real store: an INI file through QSettings, keys at the top level.
// A save replaces the whole file at once, so it is never left half written.
class IniPreferenceStore final : public PreferenceStore
{
public:
    explicit IniPreferenceStore(QString filePath);

    // "<per-user configuration folder>/<applicationId>/preferences.ini":
    // $XDG_CONFIG_HOME (or ~/.config) on Linux, %APPDATA% on Windows.
    static QString defaultFilePath(const QString &applicationId);

    QString filePath() const { return m_path; }

    LoadResult load() override;
    std::optional<QString> get(const QString &key) const override;
    void set(const QString &key, const QString &text) override;
    QString commit() override;

private:
    QString m_path;
    QHash<QString, QString> m_texts;
    QStringList m_pending;
};

} // namespace quelvaro
