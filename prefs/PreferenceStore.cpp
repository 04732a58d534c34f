#include "prefs/PreferenceStore.h"

#include "prefs/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace quelvaro::prefs {

namespace {

QString describe(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("access denied or file system error");
    case QSettings::FormatError:
        return QStringLiteral("not a valid settings file");
    }
    return QStringLiteral("unknown error");
}

// What the user wrote, as far as QSettings keeps it. An unquoted value with
// commas comes back as a list; QSettings' own "@Type(...)" forms come back as
// other types. Neither is a text this program writes, and neither must turn
// into an empty text that a check could take for something else.
QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(u',');
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(%1)").arg(QString::fromUtf8(value.toByteArray()));
    default:
        return QLatin1Char('@') +
               QString::fromLatin1(value.isValid() ? value.typeName() : "Invalid");
    }
}

// The file's text. A byte-order mark of UTF-16 (what editors save as
// "Unicode") is honoured; anything else is left to QSettings, which reads
// UTF-8 with or without its mark.
struct FileText
{
    QByteArray utf8;
    bool wasUtf16 = false;
};

FileText decode(const QByteArray &bytes)
{
    const bool le = bytes.startsWith("\xff\xfe");
    if (!le && !bytes.startsWith("\xfe\xff"))
        return {bytes, false};
    QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = decoder(bytes.mid(2));
    return {text.toUtf8(), true};
}

// The lines that look like settings, i.e. whether finding no keys in the
// file means it is damaged; and the sections whose header is cut short
// ("[Genera"), which QSettings opens anyway and files the keys below under.
struct Shape
{
    bool hasEntries = false;
    QStringList brokenSections;
};

Shape shapeOf(const QByteArray &text)
{
    Shape shape;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (!line.startsWith('[')) {
            shape.hasEntries = true;
            continue;
        }
        if (!line.contains(']'))
            shape.brokenSections.append(QString::fromUtf8(line.mid(1).trimmed()));
    }
    return shape;
}

QString readProblem(const QString &path, const QString &what)
{
    return QStringLiteral("%1: %2").arg(path, what);
}

// Every key of an INI text, in QSettings' own types.
struct Parsed
{
    QString problem; // no room for the working copy: nothing was parsed
    QSettings::Status status = QSettings::NoError;
    QHash<QString, QVariant> keys;
};

Parsed parse(const QByteArray &utf8)
{
    // QSettings parses files only, and remembers a file it parsed by its
    // name; a private copy gets a fresh parse of exactly these bytes.
    Parsed parsed;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        parsed.problem = scratch.errorString();
        return parsed;
    }
    const QString path = scratch.filePath(QStringLiteral("preferences.ini"));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly))
        parsed.problem = copy.errorString();
    else
        parsed.problem = writeAndClose(copy, utf8, Sync::No);
    if (!parsed.problem.isEmpty())
        return parsed;

    const QSettings settings(path, QSettings::IniFormat);
    parsed.status = settings.status();
    for (const QString &key : settings.allKeys())
        parsed.keys.insert(key, settings.value(key));
    return parsed;
}

} // namespace

IniPreferenceStore::IniPreferenceStore(QString filePath) : m_path(std::move(filePath)) {}

QString IniPreferenceStore::defaultFilePath(const QString &applicationId)
{
    // QSettings knows each platform's per-user configuration folder. The
    // probe names no application, so it opens "<folder>/<id>.ini" and never
    // the settings file itself.
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, applicationId);
    return QFileInfo(probe.fileName())
        .dir()
        .filePath(applicationId + QStringLiteral("/preferences.ini"));
}

PreferenceStore::LoadResult IniPreferenceStore::load()
{
    m_read.clear();
    m_texts.clear();
    m_pending.clear();
    m_keepAside = false;
    m_unread = false;

    const QFileInfo info(m_path);
    if (!info.exists())
        return {LoadResult::Missing, {}, {}};
    if (!info.isFile())
        return {LoadResult::Failed, readProblem(m_path, QStringLiteral("not a file")), {}};

    const auto damaged = [this](const QString &what) {
        m_keepAside = true;
        return LoadResult{LoadResult::Damaged, readProblem(m_path, what), backupPath()};
    };

    // Read once and bounded: the size checked is the size parsed, even if
    // the file grows meanwhile.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    const QByteArray bytes = file.read(MaxFileSize + 1);
    file.close();
    if (bytes.size() > MaxFileSize)
        return damaged(QStringLiteral("larger than 1 MiB, not read"));

    const FileText text = decode(bytes);
    Parsed parsed = parse(text.utf8);
    if (!parsed.problem.isEmpty()) {
        // The file may well be sound: read nothing, and replace nothing
        // before the next start reads it.
        m_unread = true;
        return {LoadResult::Failed,
                readProblem(m_path, QStringLiteral("no room to read it (%1); it is left as it was "
                                                   "until the next start")
                                        .arg(parsed.problem)),
                {}};
    }
    const QSettings::Status status = parsed.status;
    const Shape shape = shapeOf(text.utf8);
    m_read = std::move(parsed.keys);
    // A cut-short header opens no section of its own: the keys below it
    // belong where they were before the damage, at the top level.
    for (const QString &section : shape.brokenSections) {
        const QString prefix = section + u'/';
        const QStringList keys = m_read.keys(); // a copy: the loop changes the hash
        for (const QString &key : keys) {
            const QString name = key.mid(prefix.size());
            if (!key.startsWith(prefix) || name.contains(u'/'))
                continue;
            if (!m_read.contains(name))
                m_read.insert(name, m_read.value(key));
            m_read.remove(key);
        }
    }
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it) {
        if (!it.key().contains(u'/'))
            m_texts.insert(it.key(), textOf(it.value()));
    }

    if (status != QSettings::NoError)
        return damaged(describe(status));
    if (m_read.isEmpty() && shape.hasEntries)
        return damaged(QStringLiteral("no settings found in it"));
    // Read in full, but the next save writes UTF-8: the original stays aside.
    if (text.wasUtf16)
        return damaged(QStringLiteral("UTF-16 text"));
    return {};
}

std::optional<QString> IniPreferenceStore::get(const QString &key) const
{
    const auto it = m_texts.constFind(key);
    if (it == m_texts.constEnd())
        return std::nullopt;
    return *it;
}

void IniPreferenceStore::set(const QString &key, const QString &text)
{
    m_texts.insert(key, text);
    m_read.insert(key, text);
    if (!m_pending.contains(key))
        m_pending.append(key);
}

QString IniPreferenceStore::keepAside(bool &moved)
{
    moved = false;
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    const QString backup = backupPath();
    const auto failed = [&](const QString &why) {
        return QStringLiteral("%1: cannot keep a copy as %2 (%3)").arg(m_path, backup, why);
    };

    if (info.size() > MaxFileSize) {
        // Moved, not copied: a copy of megabytes would hold up the save, and
        // the save writes a new file in its place anyway.
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return failed(QStringLiteral("the old copy cannot be removed"));
        QFile original(m_path);
        if (!original.rename(backup))
            return failed(original.errorString());
        moved = true;
        return {};
    }

    QFile original(m_path);
    if (!original.open(QIODevice::ReadOnly))
        return failed(original.errorString());
    const QByteArray bytes = original.read(MaxFileSize);
    if (original.error() != QFileDevice::NoError)
        return failed(original.errorString());
    ReplacementFile copy(backup);
    QString problem = copy.write(bytes);
    if (problem.isEmpty())
        problem = copy.replace();
    return problem.isEmpty() ? QString() : failed(problem);
}

QString IniPreferenceStore::draft(QByteArray &bytes) const
{
    // QSettings formats the file into a scratch folder, where nothing is to
    // be merged and no other program holds its lock.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return scratch.errorString();
    const QString draftPath = scratch.filePath(QStringLiteral("preferences.ini"));
    {
        QSettings draft(draftPath, QSettings::IniFormat);
        draft.setAtomicSyncRequired(false); // a scratch file: nothing to protect
        for (auto it = m_read.cbegin(); it != m_read.cend(); ++it)
            draft.setValue(it.key(), it.value());
        draft.sync();
        if (draft.status() != QSettings::NoError)
            return describe(draft.status());
    }
    QFile draft(draftPath);
    if (!draft.open(QIODevice::ReadOnly))
        return draft.errorString();
    bytes = draft.readAll();
    if (draft.error() != QFileDevice::NoError)
        return draft.errorString();

    // QSettings reports a full disk as success, leaving the text cut short:
    // it must read back as everything that is to be stored.
    const Parsed parsed = parse(bytes);
    if (!parsed.problem.isEmpty())
        return parsed.problem;
    if (parsed.status != QSettings::NoError || parsed.keys != m_read)
        return QStringLiteral("it came out cut short");
    return {};
}

QString IniPreferenceStore::commit()
{
    if (m_unread)
        return QStringLiteral("%1: not read at start, so not replaced before the next start")
            .arg(m_path);
    if (m_pending.isEmpty())
        return {};
    const auto failed = [this](const QString &why) {
        return QStringLiteral("%1: %2").arg(m_path, why);
    };

    QByteArray bytes;
    if (const QString problem = draft(bytes); !problem.isEmpty())
        return failed(QStringLiteral("no room for a working copy (%1)").arg(problem));
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return failed(QStringLiteral("its folder cannot be made"));
    ReplacementFile file(m_path);
    if (const QString problem = file.write(bytes); !problem.isEmpty())
        return failed(problem);

    // The original goes aside only once the new file is ready to take its
    // place, and comes back should that fail.
    bool moved = false;
    if (m_keepAside) {
        if (QString problem = keepAside(moved); !problem.isEmpty())
            return problem;
    }
    if (const QString problem = file.replace(); !problem.isEmpty()) {
        if (moved && !QFile::rename(backupPath(), m_path))
            return failed(
                QStringLiteral("%1, and the original stays as %2").arg(problem, backupPath()));
        return failed(problem);
    }
    m_keepAside = false;
    m_pending.clear();
    return {};
}

} // namespace quelvaro::prefs
