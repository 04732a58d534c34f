#include "PreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace quelvaro {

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

// Whether the file holds anything but blank lines, comments and section
// headers, i.e. whether finding no keys in it means it is damaged.
bool hasEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('#') &&
            !line.startsWith('['))
            return true;
    }
    return false;
}

} // namespace

IniPreferenceStore::IniPreferenceStore(QString filePath) : m_path(std::move(filePath)) {}

QString IniPreferenceStore::defaultFilePath(const QString &applicationId)
{
    // QSettings knows each platform's per-user configuration folder. The
    // probe names no application, so it opens "<folder>/<id>.ini" and never
    // the settings file itself: QSettings caches what it read, and a later
    // open of an unchanged damaged file would no longer report the damage.
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, applicationId);
    return QFileInfo(probe.fileName())
        .dir()
        .filePath(applicationId + QStringLiteral("/preferences.ini"));
}

PreferenceStore::LoadResult IniPreferenceStore::load()
{
    m_texts.clear();
    const QFileInfo info(m_path);
    if (!info.exists())
        return {LoadResult::Missing, QStringLiteral("%1 does not exist yet").arg(m_path)};
    if (!info.isFile())
        return {LoadResult::Failed, QStringLiteral("%1 is not a file").arg(m_path)};

    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {LoadResult::Failed,
                QStringLiteral("%1: %2").arg(m_path, describe(settings.status()))};

    const QStringList keys = settings.childKeys();
    if (keys.isEmpty() && hasEntries(m_path))
        return {LoadResult::Failed, QStringLiteral("%1: no settings found in it").arg(m_path)};
    for (const QString &key : keys)
        m_texts.insert(key, textOf(settings.value(key)));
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
    if (!m_pending.contains(key))
        m_pending.append(key);
}

QString IniPreferenceStore::commit()
{
    if (m_pending.isEmpty())
        return {};

    QSettings settings(m_path, QSettings::IniFormat);
    settings.setAtomicSyncRequired(true);
    const QSettings::Status before = settings.status();
    for (const QString &key : std::as_const(m_pending))
        settings.setValue(key, m_texts.value(key));
    settings.sync();
    QSettings::Status after = settings.status();

    if (after != QSettings::NoError && before != QSettings::NoError) {
        // QSettings keeps reporting an error met while reading the old file,
        // even when the new one was written: read it back to know.
        const QSettings check(m_path, QSettings::IniFormat);
        bool written = check.status() == QSettings::NoError;
        for (const QString &key : std::as_const(m_pending)) {
            if (!written)
                break;
            const QVariant stored = check.value(key);
            written =
                stored.typeId() == QMetaType::QString && stored.toString() == m_texts.value(key);
        }
        if (written)
            after = QSettings::NoError;
    }
    if (after != QSettings::NoError)
        return QStringLiteral("%1: %2").arg(m_path, describe(after));
    m_pending.clear();
    return {};
}

} // namespace quelvaro
