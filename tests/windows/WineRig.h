#pragma once

// The Windows program as a user gets it, run under Wine on the test desktop:
// the portable zip unpacked into a folder of its own, a fresh Wine prefix,
// and the program's window read from outside through the X server
// (xdotool, xprop, the composed screen).
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace quelvaro::test {

// A Wine prefix made for this run, and the unpacked zip. Ended (its
// wineserver killed, its folders removed) when it goes.
class WineRig
{
public:
    // Where scripts/package-windows leaves the zip; empty when the kit is
    // not there either, so the Windows program is not expected.
    static QString zipPath();
    static QString skipReason();

    WineRig();
    ~WineRig();
    bool ready() const { return m_ready; }
    QString error() const { return m_error; }

    QString programDir() const { return m_unpacked; }
    QString program() const { return m_unpacked + QStringLiteral("/quelvaro.exe"); }
    QString wine() const { return m_wine; }
    QProcessEnvironment environment() const;
    // The user's folders in the prefix, as Unix paths.
    QString roamingAppData() const;
    QString localAppData() const;
    QString settingsFile() const
    {
        return roamingAppData() + QStringLiteral("/id.quelvaro.timer/preferences.ini");
    }
    // Writes the settings file the next start reads; empty: none.
    bool storeSettings(const QByteArray &ini) const;
    // Runs a Windows program to its end; its exit status, -1 if it did not end.
    int runToEnd(const QStringList &args, int timeoutMs, QByteArray *output = nullptr) const;
    // Waits until every process of the prefix has ended.
    void settle() const;

private:
    bool fail(const QString &why);

    QTemporaryDir m_dir;
    QString m_prefix;
    QString m_unpacked;
    QString m_wine;
    QString m_wineserver;
    QString m_error;
    bool m_ready = false;
};

// One run of a program's window on the test desktop: the Windows program
// under Wine or, for comparison, the Linux one.
class ProgramWindow
{
public:
    ProgramWindow() = default;
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow &) = delete;
    ProgramWindow &operator=(const ProgramWindow &) = delete;

    // Starts `program` with `args` and waits until a new window of `title`
    // shows.
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env,
               int timeoutMs = 30000, const QString &title = QStringLiteral("Quelvaro"));
    QString windowId() const { return m_window; }
    // The visible windows of that title.
    static QStringList titled(const QString &title = QStringLiteral("Quelvaro"));
    QRect geometry() const;
    bool waitForGeometry(const QSize &size, int timeoutMs = 5000) const;
    bool focused() const;

    // The screen over the window as the compositor shows it.
    QImage grab() const;
    // The screen over `area` of the window (window coordinates).
    QImage grab(const QRect &area) const;

    void key(const QString &name) const;
    void hover(QPoint at) const;
    void click(QPoint at) const;
    // Presses at `from`, moves by `by` in steps and lets go.
    void drag(QPoint from, QPoint by) const;

    // Closes the window as the user would and returns the exit status.
    int close(int timeoutMs = 15000);
    // Everything the program wrote to its diagnostic output so far.
    QByteArray diagnostics();

private:
    std::unique_ptr<QProcess> m_process;
    QString m_window;
    QByteArray m_output;
};

} // namespace quelvaro::test
