#include "prefs/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quelvaro::prefs {

namespace {

// Asks the system to put the bytes of a written, closed file on the disk;
// QFile has no call for it, and QSaveFile ignores its failure.
QString syncToDisk(const QString &path)
{
#ifdef Q_OS_WIN
    // Qt holds its files by system handle, not C descriptor (handle() is -1
    // there), so the closed file is opened again to flush it.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool synced = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    const DWORD why = GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return synced ? QString() : QStringLiteral("cannot flush: ") + qt_error_string(int(why));
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    errno = why;
    return synced ? QString() : qt_error_string(errno);
#endif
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
        const QString why = m_scratch.errorString();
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
    // Replaces an existing file in one step on every system (QFile::rename
    // refuses to); the scratch file is removed with this object on failure.
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(m_scratch.fileName()).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(m_path).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return QStringLiteral("cannot replace: ") + qt_error_string(int(GetLastError()));
#else
    std::error_code error;
    std::filesystem::rename(QFileInfo(m_scratch).filesystemFilePath(),
                            QFileInfo(m_path).filesystemFilePath(), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
#endif
    m_placed = true;
    return {};
}

} // namespace quelvaro::prefs
