// The Windows program under Wine, and program windows read from outside.
#include "tests/windows/WineRig.h"

#include "tests/support/X11Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace quelvaro::test {

namespace {

// Runs the packaged Windows program under Wine and drives its window from outside with X11 tools.
// WineRig's constructor works in order: it finds wine64 and wineserver, checks the temporary
// folder and the zip, unpacks the zip, checks it holds one folder with the program, then creates a
// new 64-bit prefix with wineboot and waits for the server. Any failed step records its reason
// through fail and leaves the rig not ready. Every Wine process gets the same environment(), which
// points at that prefix. ProgramWindow starts the program, picks its window as the one with the
// given title that was not there before, and then reads geometry, grabs pixels, sends keys and
// pointer actions by that window id, and closes it through the window manager.
QString findWine(const QString &name)
{
    QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    const QString debian = QStringLiteral("/usr/lib/wine/") + name;
    return QFileInfo(debian).isExecutable() ? debian : QString();
}

} // namespace

QString WineRig::zipPath()
{
    // The environment variable wins over the path built in at compile time.
    const QString set = qEnvironmentVariable("QUELVARO_WINDOWS_ZIP");
    return set.isEmpty() ? QStringLiteral(QUELVARO_WINDOWS_ZIP) : set;
}

QString WineRig::skipReason()
{
    // Empty means the Wine tests run. A kit without a zip also gives empty, so the constructor
    // fails instead of skipping silently.
    if (QFileInfo::exists(zipPath()))
        return {};
    if (!QDir(QStringLiteral(QUELVARO_WINDOWS_KIT))
             .entryList({QStringLiteral("qt6-mingw-*.tar.xz")})
             .isEmpty())
        return {}; // the kit is there: the zip must be too, or the tests fail
    return QStringLiteral("no Qt for Windows (the kit) here, so no Windows program to run");
}

WineRig::WineRig()
{
    // Both executables are needed: wine64 runs programs and wineserver is used to wait for and
    // stop the prefix's server.
    m_wine = findWine(QStringLiteral("wine64"));
    m_wineserver = findWine(QStringLiteral("wineserver"));
    if (m_wine.isEmpty() || m_wineserver.isEmpty()) {
        fail(QStringLiteral("Wine (wine64) is not installed"));
        return;
    }
    if (!m_dir.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return;
    }
    if (!QFileInfo::exists(zipPath())) {
        fail(QStringLiteral("%1 is missing: scripts/package-windows makes it").arg(zipPath()));
        return;
    }
    // Setting the prefix here is what later lets the destructor stop the server.
    m_prefix = m_dir.filePath(QStringLiteral("prefix"));
    const QString unpack = m_dir.filePath(QStringLiteral("zip"));
    if (!QDir().mkpath(unpack)) {
        fail(QStringLiteral("cannot make %1").arg(unpack));
        return;
    }
    QProcess tar;
    tar.setWorkingDirectory(unpack);
    // cmake -E tar unpacks zip files as well as tarballs; the whole unpack gets 60 s.
    tar.start(QStringLiteral("cmake"),
              {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"), zipPath()});
    if (!tar.waitForFinished(60000) || tar.exitCode() != 0) {
        fail(QStringLiteral("cannot unpack %1").arg(zipPath()));
        return;
    }
    // The zip holds one folder, named as the zip.
    const QStringList top = QDir(unpack).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (top.size() != 1) {
        fail(QStringLiteral("the zip does not hold one folder: %1").arg(top.join(u' ')));
        return;
    }
    m_unpacked = unpack + u'/' + top.first();
    if (!QFileInfo::exists(program())) {
        fail(QStringLiteral("no quelvaro.exe at the top of the zip's folder"));
        return;
    }
    QByteArray out;
    // wineboot -i creates the new prefix and may take up to 180 s; its merged output goes into the
    // failure message.
    if (runToEnd({QStringLiteral("wineboot"), QStringLiteral("-i")}, 180000, &out) != 0) {
        fail(QStringLiteral("wineboot failed: %1").arg(QString::fromLocal8Bit(out)));
        return;
    }
    // Waits for the server to exit, so the prefix's files exist before the user profile is looked
    // for.
    settle();
    if (roamingAppData().isEmpty()) {
        fail(QStringLiteral("the new prefix has no user profile"));
        return;
    }
    m_ready = true;
}

WineRig::~WineRig()
{
    // Only when a prefix was set; wineserver -k stops every process left in it.
    if (!m_prefix.isEmpty() && !m_wineserver.isEmpty()) {
        QProcess kill;
        kill.setProcessEnvironment(environment());
        kill.start(m_wineserver, {QStringLiteral("-k")});
        kill.waitForFinished(10000);
    }
}

// Returns false so a caller can pass a failure on in a single return statement.
bool WineRig::fail(const QString &why)
{
    m_error = why;
    m_ready = false;
    return false;
}

QProcessEnvironment WineRig::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    env.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    // No .NET or browser-engine installers in a new prefix, and none of
    // Wine's own chatter in the program's diagnostics.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // Nothing of the Linux side's Qt settings reaches the Windows program.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    return env;
}

QString WineRig::roamingAppData() const
{
    const QDir users(m_prefix + QStringLiteral("/drive_c/users"));
    // Takes the first user folder in listing order that is not Public and has AppData/Roaming;
    // empty when there is none.
    for (const QString &user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QString roaming = users.filePath(user + QStringLiteral("/AppData/Roaming"));
        if (user != QStringLiteral("Public") && QFileInfo(roaming).isDir())
            return roaming;
    }
    return {};
}

QString WineRig::localAppData() const
{
    const QString roaming = roamingAppData();
    // Local sits beside Roaming; empty stays empty.
    return roaming.isEmpty() ? roaming : QFileInfo(roaming).path() + QStringLiteral("/Local");
}

bool WineRig::storeSettings(const QByteArray &ini) const
{
    const QString file = settingsFile();
    // The whole settings folder is removed first, so nothing from an earlier run is kept; empty
    // ini leaves no settings at all.
    QDir(QFileInfo(file).path()).removeRecursively();
    if (ini.isEmpty())
        return true;
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    QFile out(file);
    // The text is written under a General section header; true only when the file opened and
    // something was written.
    return out.open(QIODevice::WriteOnly) && out.write("[General]\n" + ini) > 0;
}

int WineRig::runToEnd(const QStringList &args, int timeoutMs, QByteArray *output) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_wine, args);
    if (!p.waitForStarted())
        return -1;
    QElapsedTimer waited;
    waited.start();
    // Polls with qWait so the event loop keeps running while waiting.
    while (p.state() != QProcess::NotRunning && waited.elapsed() < timeoutMs)
        QTest::qWait(20);
    // Output is read before any kill, so a timed-out run still reports what it printed.
    if (output)
        *output = p.readAll();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // -1 for a failed start, a timeout or a crash; otherwise the program's exit code.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void WineRig::settle() const
{
    QProcess wait;
    wait.setProcessEnvironment(environment());
    // wineserver -w returns once the server has exited, waited on for up to 60 s.
    wait.start(m_wineserver, {QStringLiteral("-w")});
    wait.waitForFinished(60000);
}

ProgramWindow::~ProgramWindow()
{
    // A program still running when the object goes away is killed.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool ProgramWindow::start(const QString &program, const QStringList &args,
                          const QProcessEnvironment &env, int timeoutMs, const QString &title)
{
    // Its window is the one that was not there before.
    const QStringList earlier = titled(title);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(m_process.get(), &QProcess::readyRead, m_process.get(),
                     [this] { m_output += m_process->readAll(); });
    m_process->start(program, args);
    if (!m_process->waitForStarted())
        return false;
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms while the process runs; returns false on timeout or if the program exits
    // first.
    while (waited.elapsed() < timeoutMs && m_process->state() == QProcess::Running) {
        for (const QString &window : titled(title))
            if (!earlier.contains(window)) {
                m_window = window;
                return true;
            }
        QTest::qWait(50);
    }
    return false;
}

QStringList ProgramWindow::titled(const QString &title)
{
    const QString found = runTool(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), u'^' + title + u'$'});
    return found.isEmpty() ? QStringList() : found.split(u'\n');
}

QRect ProgramWindow::geometry() const
{
    // Reads the window's position and size from xwininfo for its id.
    return winInfoGeometry(runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m_window}));
}

bool ProgramWindow::waitForGeometry(const QSize &size, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    // Only the size is compared, not the position.
    while (geometry().size() != size) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

bool ProgramWindow::focused() const
{
    const QString active = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    // An empty answer never counts as focused.
    return !active.isEmpty() && active == m_window;
}

QImage ProgramWindow::grab() const
{
    // The whole window, from its own top-left corner.
    return grab(QRect(QPoint(0, 0), geometry().size()));
}

QImage ProgramWindow::grab(const QRect &area) const
{
    const QRect g = geometry();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || g.width() <= 0)
        return {};
    // The window-relative area is moved into screen coordinates; with no screen or a window of no
    // width the result is an empty image.
    return screen->grabWindow(0, g.x() + area.x(), g.y() + area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void ProgramWindow::key(const QString &name) const
{
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("key"), QStringLiteral("--window"), m_window, name});
}

void ProgramWindow::hover(QPoint at) const
{
    const QRect g = geometry();
    // Moves the pointer to an absolute screen point: the window's corner plus the offset.
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(g.x() + at.x()),
             QString::number(g.y() + at.y())});
}

void ProgramWindow::click(QPoint at) const
{
    hover(at);
    // The pause lets the pointer settle before the press.
    QTest::qWait(150);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

void ProgramWindow::drag(QPoint from, QPoint by) const
{
    const QRect g = geometry();
    const QPoint start = g.topLeft() + from;
    hover(from);
    QTest::qWait(150);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    // As a hand does: the press held a moment before the pointer moves, so
    // the system's move has begun (Wine asks the window manager for it).
    QTest::qWait(300);
    constexpr int Steps = 10;
    for (int i = 1; i <= Steps; ++i) {
        // Integer steps of a tenth of the distance: for by = (100, 0) each step moves 10 pixels.
        const QPoint at = start + by * i / Steps;
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(30);
    }
    // Held at the end point before release.
    QTest::qWait(300);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

int ProgramWindow::close(int timeoutMs)
{
    if (!m_process)
        return -1;
    // wmctrl -i -c asks the window manager to close the window with this id.
    runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), m_window});
    QElapsedTimer waited;
    waited.start();
    while (m_process->state() != QProcess::NotRunning && waited.elapsed() < timeoutMs)
        QTest::qWait(20);
    // A program still running after the wait is left alive here; the destructor kills it.
    if (m_process->state() != QProcess::NotRunning)
        return -1;
    m_output += m_process->readAll();
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

QByteArray ProgramWindow::diagnostics()
{
    // Collects whatever output has not been read yet.
    if (m_process)
        m_output += m_process->readAll();
    return m_output;
}

} // namespace quelvaro::test
