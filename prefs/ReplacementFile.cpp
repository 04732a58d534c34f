#include "prefs/ReplacementFile.h"

#include "prefs/platform/FileCalls.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>

namespace quelvaro::prefs {

QString writeAndClose(QFileDevice &file, const QByteArray &bytes, Sync sync)
{
    // QFileDevice buffers, so a full disk shows first at the flush; and
    // QFileDevice::close (as QSaveFile::commit) drops that failure.
    QString problem;
    if (file.write(bytes) != bytes.size() || !file.flush())
        problem = file.errorString();
    file.close();
    if (problem.isEmpty() && file.error() != QFileDevice::NoError)
        problem = file.errorString();
    if (problem.isEmpty() && sync == Sync::Yes)
        problem = syncToDisk(file.fileName());
    return problem;
}

ReplacementFile::ReplacementFile(QString path) : m_path(std::move(path)) {}

ReplacementFile::~ReplacementFile()
{
    if (!m_placed && !m_scratch.fileName().isEmpty())
        m_scratch.remove();
}

QString ReplacementFile::write(const QByteArray &bytes)
{
    if (QFileInfo(m_path).isDir())
        return QStringLiteral("a folder has its name");
    // Beside the old file, so that the swap stays on one file system and is
    // a rename.
    // A name of its own, so that two programs saving in turn never write
    // into one scratch file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_scratch.setFileName(QStringLiteral("%1.%2").arg(
            m_path, QString::number(QRandomGenerator::global()->generate(), 16)));
        if (m_scratch.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            !QFileInfo::exists(m_scratch.fileName()))
            break;
    }
    if (!m_scratch.isOpen()) {
        QString why = m_scratch.errorString();
        m_scratch.setFileName(QString());
        return why;
    }
    const QFileInfo old(m_path);
    m_scratch.setPermissions(old.exists()
                                 ? old.permissions()
                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    return writeAndClose(m_scratch, bytes, Sync::Yes);
}

QString ReplacementFile::replace()
{
    // The scratch file is removed with this object on failure.
    if (QString problem = replaceFile(m_scratch.fileName(), m_path); !problem.isEmpty())
        return problem;
    m_placed = true;
    return {};
}

} // namespace quelvaro::prefs
