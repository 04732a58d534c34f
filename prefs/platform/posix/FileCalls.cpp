// The file calls on POSIX systems: fsync and rename.
#include "prefs/platform/FileCalls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace quelvaro::prefs {

// The file is opened again by its path because the writer has already closed it; O_CLOEXEC keeps
// the descriptor out of any child process started in the meantime.
QString syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it, so the text names the failure of open
    // or fsync.
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    errno = why;
    return synced ? QString() : qt_error_string(errno);
}

QString replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    // On POSIX this is rename(2), which replaces an existing target in one step.
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(),
                            QFileInfo(to).filesystemFilePath(), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

} // namespace quelvaro::prefs
