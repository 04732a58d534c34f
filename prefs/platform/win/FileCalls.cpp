// The file calls on Windows: FlushFileBuffers and MoveFileExW.
#include "prefs/platform/FileCalls.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace quelvaro::prefs {

namespace {

std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

QString syncToDisk(const QString &path)
{
    // Qt holds its files by system handle, not C descriptor (handle() is -1
    // there), so the closed file is opened again to flush it.
    const HANDLE file = CreateFileW(nativeName(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool synced = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    const DWORD why = GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return synced ? QString() : QStringLiteral("cannot flush: ") + qt_error_string(int(why));
}

QString replaceFile(const QString &from, const QString &to)
{
    if (!MoveFileExW(nativeName(from).c_str(), nativeName(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return QStringLiteral("cannot replace: ") + qt_error_string(int(GetLastError()));
    return {};
}

} // namespace quelvaro::prefs
