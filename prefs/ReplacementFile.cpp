#include "ReplacementFile.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quelvaro {

namespace {

// Asks the system to put the bytes of a written, closed file on the disk;
// QFile has no call for it, and QSaveFile ignores its failure.
QString syncToDisk(const QString &path)
{
#ifdef Q_OS_WIN
    // Qt holds its files by system handle, not C descriptor (handle() is -1
    // there), so the closed file is opened again to commit it.
    const int fd = _wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDWR | _O_BINARY);
    const bool synced = fd >= 0 && _commit(fd) == 0;
    const int why = errno;
    if (fd >= 0)
        _close(fd);
    errno = why;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    errno = why;
#endif
    return synced ? QString() : qt_error_string(errno);
}

} // namespace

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

ReplacementFile::ReplacementFile(QString path)
    : m_path(std::move(path)), m_scratch(m_path + QStringLiteral(".XXXXXX"))
{
}

QString ReplacementFile::write(const QByteArray &bytes)
{
    if (QFileInfo(m_path).isDir())
        return QStringLiteral("a folder has its name");
    // Beside the old file, so that the swap stays on one file system and is
    // a rename.
    if (!m_scratch.open())
        return m_scratch.errorString();
    const QFileInfo old(m_path);
    m_scratch.setPermissions(old.exists()
                                 ? old.permissions()
                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    return writeAndClose(m_scratch, bytes, Sync::Yes);
}

QString ReplacementFile::replace()
{
    // Replaces an existing file in one step on every system (QFile::rename
    // refuses to); the scratch file is removed with this object on failure.
    std::error_code error;
    std::filesystem::rename(m_scratch.filesystemFileName(), QFileInfo(m_path).filesystemFilePath(),
                            error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    m_scratch.setAutoRemove(false);
    return {};
}

} // namespace quelvaro
