// Diagnostics on Windows. A GUI program has a standard error only when its
// starter gave it one (a console, a redirection); Qt's own handler writes to
// it only through a console, so the lines are written here: to standard
// error when there is one, and always to the debugger output, where tools
// for GUI programs read them.
#include "shell/platform/Diagnostics.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace quelvaro::shell {

namespace {

bool hasStandardError()
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = qFormatLogMessage(type, context, message);
    if (hasStandardError()) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    OutputDebugStringW(reinterpret_cast<const wchar_t *>((line + u'\n').utf16()));
}

} // namespace

QtMessageHandler diagnosticsHandler()
{
    return writeLine;
}

void showStartupFailure(const QString &line, bool shownAlready)
{
    OutputDebugStringW(reinterpret_cast<const wchar_t *>((line + u'\n').utf16()));
    if (shownAlready || hasStandardError())
        return;
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(line.utf16()), L"Quelvaro",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace quelvaro::shell
