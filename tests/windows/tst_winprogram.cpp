// The Windows program of the portable zip, run under Wine on the test desktop
// (Xvfb, a window manager, a compositing manager, the sound server's null
// sink) and used as a user would: its window, keys, mouse, settings file,
// sound and a start-up that fails. The Linux program of the same build is
// the reference for the look.
#include "tests/audio/SoundRig.h"
#include "tests/windows/WineRig.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace quelvaro::test;

namespace {

constexpr QSize OverlaySize(380, 220);
constexpr QSize SheetSize(400, 510);
// Where the dock's buttons and the face are, in the overlay's own pixels.
constexpr QPoint FacePoint(190, 100);
constexpr QPoint PinButton(120, 185);
constexpr QPoint SettingsButton(259, 185);
// The desktop behind the window, in a colour the program never draws.
constexpr QRgb Backdrop = 0xffff00ff;

// A plain window in one colour over the whole screen, below the program:
// what shows through the program's clear pixels.
class BackdropWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(Backdrop));
    }
};

// A window that puts itself above the others after the program did.
class TopmostWindow : public QRasterWindow
{
public:
    TopmostWindow() { setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
};

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString rgb(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The digits: the box of the bright pixels, and how much light they give.
QRect inkBox(const QImage &face)
{
    QRect box;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (qGray(face.pixel(x, y)) > 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

// How far the picture is from its top-left pixel, the bare plate: the
// digits' light, whatever their colour.
double inkLevel(const QImage &face)
{
    const QRgb plate = face.pixel(0, 0);
    double sum = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QRgb c = face.pixel(x, y);
            sum += std::abs(qRed(c) - qRed(plate)) + std::abs(qGreen(c) - qGreen(plate)) +
                   std::abs(qBlue(c) - qBlue(plate));
        }
    return sum;
}

// Waits up to `ms` for `done`, turning the event loop.
template <typename Done> bool waitFor(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

int countLines(const QByteArray &text, const QByteArray &start)
{
    int n = 0;
    for (const QByteArray &line : text.split('\n'))
        n += line.trimmed().startsWith(start) ? 1 : 0;
    return n;
}

} // namespace

class WinProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startsInPlaceLikeTheLinuxProgram();
    void keysCountPauseAndReset();
    void dragOnTheFaceMovesTheWindow_data();
    void dragOnTheFaceMovesTheWindow();
    void sheetEnlargesRestoresAndSaves();
    void settingsAreReadAtTheNextStart();
    void stickyCoversALaterTopmostWindow_data();
    void stickyCoversALaterTopmostWindow();
    void lastSecondsAndAlarmHeard();
    void remindersHeard();
    void soundComesBackAfterTheServerRestarts();
    void overtimePulseShows();
    void startupFailureSaysWhyAndEndsWith101_data();
    void startupFailureSaysWhyAndEndsWith101();

private:
    // Starts the zip's program on the stored settings (none: empty).
    bool launch(ProgramWindow &program, const QByteArray &settings);
    // Shown at its size, focused and drawn, the same in two looks in a row.
    static bool settles(ProgramWindow &program);
    void keep(const QImage &shot, const QString &name) const;
    std::vector<Heard> hear(const QByteArray &settings, int ms);

    std::optional<WineRig> m_wine;
    BackdropWindow m_backdrop;
    QProcess m_compositor;
    QString m_shots;
};

void WinProgramTest::initTestCase()
{
    if (const QString why = WineRig::skipReason(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "needs the test desktop's X server (scripts/with-desktop)");
    m_wine.emplace();
    QVERIFY2(m_wine->ready(), qPrintable(m_wine->error()));
    // The clear parts of a layered window are composed by a compositing
    // manager, as Windows' own compositor does; the test desktop has none.
    m_compositor.start(QStringLiteral("xcompmgr"), {});
    QVERIFY2(m_compositor.waitForStarted(), "xcompmgr is not installed");
    m_backdrop.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop));
    m_shots = qEnvironmentVariable("QUELVARO_SHOTS");
    if (!m_shots.isEmpty())
        QVERIFY(QDir().mkpath(m_shots));
}

void WinProgramTest::cleanupTestCase()
{
    m_backdrop.hide();
    m_compositor.terminate();
    m_compositor.waitForFinished(3000);
    m_wine.reset();
}

void WinProgramTest::init()
{
    m_wine->settle();
}

void WinProgramTest::cleanup()
{
    SoundServer::mend();
}

bool WinProgramTest::launch(ProgramWindow &program, const QByteArray &settings)
{
    if (!m_wine->storeSettings(settings))
        return false;
    QProcessEnvironment env = m_wine->environment();
    // The diagnostic output on standard error, as from a console.
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    return program.start(m_wine->wine(), {m_wine->program()}, env) && settles(program);
}

bool WinProgramTest::settles(ProgramWindow &program)
{
    // Painted, settled and taken by the window manager: a busy machine may
    // take seconds, and a press or a picture before then is of no use.
    QImage last;
    return waitFor(
        [&] {
            if (program.geometry().size() != OverlaySize || !program.focused())
                return false;
            const QImage shown = program.grab();
            const bool settled = !inkBox(shown).isEmpty() && shown == last;
            last = shown;
            return settled;
        },
        15000);
}

void WinProgramTest::keep(const QImage &shot, const QString &name) const
{
    if (!m_shots.isEmpty())
        shot.save(m_shots + u'/' + name + QStringLiteral(".png"));
}

// Once, 380 x 220 at the top right, focused; its rounded corners show what
// lies behind; the plate has the Linux program's colour and shape, and the
// digits sit where the Linux program's do (the fonts differ).
void WinProgramTest::startsInPlaceLikeTheLinuxProgram()
{
    // A pointer left over the window's place by an earlier test would show
    // the dock and the handles in one program's picture and not the other's.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomLeft() + QPoint(20, -20));
    ProgramWindow windows;
    QVERIFY2(launch(windows, {}), "the window never appeared");
    QCOMPARE(ProgramWindow::titled().size(), 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(windows.geometry(), QRect(screen.right() + 1 - 420, screen.top() + 56, 380, 220));
    QVERIFY(waitFor([&] { return windows.focused(); }, 3000));
    const QImage wine = windows.grab();
    keep(wine, QStringLiteral("start-windows"));
    QCOMPARE(windows.close(), 0);

    QTemporaryDir home;
    ProgramWindow linux;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QVERIFY(linux.start(QStringLiteral(QUELVARO_PROGRAM), {}, env));
    QVERIFY2(settles(linux), "the Linux program's window never settled");
    const QImage native = linux.grab();
    keep(native, QStringLiteral("start-linux"));
    QCOMPARE(linux.close(), 0);

    // The corners: the desktop behind; the plate: the same colour.
    for (const QPoint at : {QPoint(1, 1), QPoint(378, 1), QPoint(1, 218), QPoint(378, 218)})
        QVERIFY2(near(wine.pixel(at), Backdrop, 3), qPrintable(QStringLiteral("corner %1,%2 is %3")
                                                                   .arg(at.x())
                                                                   .arg(at.y())
                                                                   .arg(rgb(wine.pixel(at)))));
    for (const QPoint at : {QPoint(30, 110), QPoint(350, 110), QPoint(190, 12), QPoint(60, 200),
                            QPoint(14, 14), QPoint(366, 206)})
        QVERIFY2(near(wine.pixel(at), native.pixel(at), 4),
                 qPrintable(QStringLiteral("plate at %1,%2: %3 on Windows, %4 on Linux")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(rgb(wine.pixel(at)), rgb(native.pixel(at)))));
    const QRect inkWine = inkBox(wine);
    const QRect inkLinux = inkBox(native);
    QVERIFY2(std::abs(inkWine.center().x() - inkLinux.center().x()) <= 12 &&
                 std::abs(inkWine.center().y() - inkLinux.center().y()) <= 12 &&
                 inkWine.width() > inkLinux.width() * 3 / 4 &&
                 inkWine.height() > inkLinux.height() * 3 / 4,
             qPrintable(QStringLiteral("digits at %1,%2 %3x%4 on Windows, %5,%6 %7x%8 on Linux")
                            .arg(inkWine.x())
                            .arg(inkWine.y())
                            .arg(inkWine.width())
                            .arg(inkWine.height())
                            .arg(inkLinux.x())
                            .arg(inkLinux.y())
                            .arg(inkLinux.width())
                            .arg(inkLinux.height())));
}

// Space counts, Space again holds, R goes back to the set duration.
void WinProgramTest::keysCountPauseAndReset()
{
    ProgramWindow program;
    QVERIFY2(launch(program, "totalSec=90\n"), "the window never appeared");
    const QRect digits(20, 40, 340, 120);
    const QImage set = program.grab(digits);
    program.key(QStringLiteral("space"));
    QVERIFY2(waitFor([&] { return program.grab(digits) != set; }, 5000), "Space did not start");
    program.key(QStringLiteral("space"));
    QTest::qWait(300);
    const QImage held = program.grab(digits);
    QTest::qWait(1500);
    QVERIFY2(program.grab(digits) == held, "Space did not pause");
    program.key(QStringLiteral("r"));
    QVERIFY2(waitFor([&] { return program.grab(digits) == set; }, 5000), "R did not reset");
    QCOMPARE(program.close(), 0);
}

void WinProgramTest::dragOnTheFaceMovesTheWindow_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QRect>("change"); // of the geometry, as (dx, dy, dw, dh)
    QTest::newRow("the digits") << QByteArray() << FacePoint << QPoint(-300, 200)
                                << QRect(-300, 200, 0, 0);
    // A fully clear plate: its pixels are the window's all the same, not the
    // desktop's beneath.
    QTest::newRow("a clear plate") << QByteArray("bgOpacity=0\n") << QPoint(12, 110)
                                   << QPoint(-300, 200) << QRect(-300, 200, 0, 0);
    // The rounded corner, outside the plate, is the corner's resize handle.
    QTest::newRow("a rounded corner")
        << QByteArray() << QPoint(2, 2) << QPoint(-100, -40) << QRect(-100, -40, 100, 40);
}

// A press held on the window and moved moves it (or resizes it, on a
// corner), wherever the press lands inside it.
void WinProgramTest::dragOnTheFaceMovesTheWindow()
{
    QFETCH(QByteArray, settings);
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    QFETCH(QRect, change);
    ProgramWindow program;
    QVERIFY2(launch(program, settings), "the window never appeared");
    const QRect before = program.geometry();
    const QRect expected(before.topLeft() + change.topLeft(), before.size() + change.size());
    program.drag(from, by);
    // The window manager may fold the last motion into the release: a
    // tenth of the way is slack.
    const int slackX = std::abs(by.x()) / 10 + 2, slackY = std::abs(by.y()) / 10 + 2;
    auto near = [&](const QRect &g) {
        return std::abs(g.left() - expected.left()) <= slackX &&
               std::abs(g.top() - expected.top()) <= slackY &&
               std::abs(g.right() - expected.right()) <= slackX &&
               std::abs(g.bottom() - expected.bottom()) <= slackY;
    };
    QVERIFY2(waitFor([&] { return near(program.geometry()); }, 3000),
             qPrintable(QStringLiteral("at %1,%2 %3x%4 after the drag from %5,%6")
                            .arg(program.geometry().x())
                            .arg(program.geometry().y())
                            .arg(program.geometry().width())
                            .arg(program.geometry().height())
                            .arg(before.x())
                            .arg(before.y())));
    QCOMPARE(program.close(), 0);
}

// The settings button enlarges the window for the sheet; Escape closes it,
// gives the window back its size and place, and saves the settings.
void WinProgramTest::sheetEnlargesRestoresAndSaves()
{
    ProgramWindow program;
    QVERIFY2(launch(program, {}), "the window never appeared");
    const QRect before = program.geometry();
    QVERIFY(!QFileInfo::exists(m_wine->settingsFile()));
    program.hover(FacePoint);
    QTest::qWait(600);
    program.click(SettingsButton);
    QVERIFY2(program.waitForGeometry(SheetSize), "the sheet did not enlarge the window");
    const QRect sheet = program.geometry();
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(sheet));
    QTest::qWait(500);
    keep(program.grab(), QStringLiteral("sheet-windows"));
    program.key(QStringLiteral("Escape"));
    QVERIFY2(program.waitForGeometry(OverlaySize), "closing the sheet did not restore the window");
    QVERIFY(waitFor([&] { return program.geometry() == before; }, 2000));
    QVERIFY2(waitFor([&] { return QFileInfo::exists(m_wine->settingsFile()); }, 3000),
             "closing the sheet wrote no settings file");
    QFile saved(m_wine->settingsFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    for (const char *key :
         {"totalSec=600", "bgColor=", "bgOpacity=", "colorMode=", "warnPercent=", "beepLast=",
          "sticky=", "overtime=", "otRemind=", "otRemindBeeps=", "otRemindEvery="})
        QVERIFY2(text.contains(key), text.constData());
    saved.close();

    // A second save replaces the file whole.
    program.hover(FacePoint);
    QTest::qWait(600);
    program.click(SettingsButton);
    QVERIFY2(program.waitForGeometry(SheetSize), "the sheet did not open again");
    QTest::qWait(300);
    program.key(QStringLiteral("Escape"));
    QVERIFY2(program.waitForGeometry(OverlaySize), "closing the sheet did not restore the window");
    QTest::qWait(500);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), text);
    const QByteArray said = program.diagnostics();
    QVERIFY2(!said.contains("preferences:"), said.constData());
    QCOMPARE(program.close(), 0);
}

// What the file says is what the next start shows, and it stays as written.
void WinProgramTest::settingsAreReadAtTheNextStart()
{
    const QRect digits(20, 40, 340, 120);
    QImage shown[2];
    const QByteArray stored[2] = {"totalSec=600\n", "totalSec=5\nbgColor=#2a6f3c\n"};
    for (int i = 0; i < 2; ++i) {
        ProgramWindow program;
        QVERIFY2(launch(program, stored[i]), "the window never appeared");
        shown[i] = program.grab();
        QCOMPARE(program.close(), 0);
        QFile file(m_wine->settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "[General]\n" + stored[i]);
    }
    keep(shown[1], QStringLiteral("stored-windows"));
    QVERIFY2(shown[0].copy(digits) != shown[1].copy(digits), "the stored duration was not read");
    // The stored plate colour: greener than the default one, over the same
    // backdrop.
    const QRgb plate = shown[1].pixel(8, 110);
    const QRgb usual = shown[0].pixel(8, 110);
    QVERIFY2(qGreen(plate) > qGreen(usual) + 40,
             qPrintable(rgb(plate) + QStringLiteral(" after ") + rgb(usual)));
}

void WinProgramTest::stickyCoversALaterTopmostWindow_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("clickPin");
    QTest::addColumn<bool>("covers");
    QTest::newRow("sticky") << QByteArray() << false << true;
    QTest::newRow("pin off") << QByteArray("sticky=false\n") << false << false;
    QTest::newRow("pin clicked off") << QByteArray() << true << false;
    QTest::newRow("pin clicked on") << QByteArray("sticky=false\n") << true << true;
}

// A window of another program that puts itself on top later is covered
// again within the renewal's 1.5 s; with the pin off it stays on top.
void WinProgramTest::stickyCoversALaterTopmostWindow()
{
#ifndef QUELVARO_TOPMOST_WINDOW
    QSKIP("mingw-w64 is not installed: no Windows program to put on top");
#else
    QFETCH(QByteArray, settings);
    QFETCH(bool, clickPin);
    QFETCH(bool, covers);
    ProgramWindow program;
    QVERIFY2(launch(program, settings), "the window never appeared");
    if (clickPin) {
        // The pin switches the topmost state alone: the face stays drawn.
        const QRect digits(20, 40, 340, 120);
        program.hover(FacePoint);
        QTest::qWait(600);
        const QImage before = program.grab(digits);
        program.click(PinButton);
        QTest::qWait(600);
        QVERIFY2(program.grab(digits) == before, "the face changed when the pin was clicked");
        program.hover(QPoint(-200, 300));
    }
    const QRect over = program.geometry().adjusted(-40, -20, 40, 20);
    ProgramWindow intruder;
    QVERIFY2(intruder.start(m_wine->wine(),
                            {QStringLiteral(QUELVARO_TOPMOST_WINDOW), QString::number(over.x()),
                             QString::number(over.y()), QString::number(over.width()),
                             QString::number(over.height())},
                            m_wine->environment(), 30000, QStringLiteral("Topmost")),
             "the other program's window never appeared");
    // In the system's own z-order, which the other program reports.
    auto order = [&] {
        const QList<QByteArray> said = intruder.diagnostics().trimmed().split('\n');
        return said.isEmpty() ? QByteArray() : said.last().trimmed();
    };
    // It says where it lies once it is up. A sticky program may have
    // taken the top back before that first look.
    QVERIFY2(waitFor([&] { return !order().isEmpty(); }, 10000),
             "the other program never said where it lies");
    const bool covered = waitFor([&] { return order() == "above"; }, 2500);
    QCOMPARE(covered, covers);
    QCOMPARE(intruder.close(), 0);
    QCOMPARE(program.close(), 0);
#endif
}

// Wine's PulseAudio driver moves the stream in periods of its own, and the
// playing position it reports follows them: each cue is placed to within
// about a period, and two cues came up to 19 ms off their spacing on an
// otherwise idle test desktop (hearing once; docs/sound.md).
static constexpr double WinePlacementSlackMs = 25;

std::vector<Heard> WinProgramTest::hear(const QByteArray &settings, int ms)
{
    Recorder recorder;
    if (!recorder.started() || !recorder.waitLive())
        return {};
    ProgramWindow program;
    if (!launch(program, settings))
        return {};
    program.key(QStringLiteral("space"));
    QTest::qWait(ms);
    program.close();
    return onsets(recorder.stop());
}

// Through WASAPI and Wine's sound driver into the null sink: a 5 s count
// ticks its last seconds a second apart and sounds the alarm on schedule.
void WinProgramTest::lastSecondsAndAlarmHeard()
{
    if (!SoundServer::available())
        QSKIP("no sound server (run under scripts/with-desktop)");
    const QString wrong =
        lastSecondsMismatch(hear("totalSec=5\n", 5000 + 1800), WinePlacementSlackMs, 2);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Past zero, a one-beep reminder every 5 s, each at the ticker's firing at or
// after its multiple of 5 s. The firings fall on the multiples themselves,
// and a firing of the Windows program's ticker (a window timer, on the
// system's own timer tick) may come a little early: then the next firing,
// 200 ms on, sounds it (seen once here: 5.2 s, then 4.8 s).
void WinProgramTest::remindersHeard()
{
    if (!SoundServer::available())
        QSKIP("no sound server (run under scripts/with-desktop)");
    const auto heard =
        hear("totalSec=2\nbeepLast=0\notRemindEvery=5\notRemindBeeps=1\n", 2000 + 10800);
    const QString said = describe(heard);
    const std::vector<double> expected = {880, 660, 880, 660, 880, 660, 620, 620};
    QVERIFY2(heard.size() == expected.size(), qPrintable(said));
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(heard[i].freq == expected[i], qPrintable(said));
    const auto onAFiring = [&](const Heard &reminder, double multipleMs) {
        const double after = reminder.ms - heard[0].ms;
        return std::fabs(after - multipleMs) <= WinePlacementSlackMs ||
               std::fabs(after - multipleMs - 200) <= WinePlacementSlackMs;
    };
    QVERIFY2(onAFiring(heard[6], 5000) && onAFiring(heard[7], 10000), qPrintable(said));
}

// The sound server killed under a counting program and started again: one
// line when sound is lost, one when it is back, and the alarm is heard.
void WinProgramTest::soundComesBackAfterTheServerRestarts()
{
    if (!SoundServer::available())
        QSKIP("no sound server (run under scripts/with-desktop)");
    ProgramWindow program;
    QVERIFY2(launch(program, "totalSec=12\nbeepLast=0\n"), "the window never appeared");
    program.key(QStringLiteral("space"));
    QElapsedTimer sincePress;
    sincePress.start();
    // Its stream is open (resting or not) before the server goes.
    QVERIFY2(waitFor(
                 [] {
                     return pactl({QStringLiteral("list"), QStringLiteral("short"),
                                   QStringLiteral("sink-inputs")})
                         .contains(QStringLiteral("protocol-native"));
                 },
                 5000),
             "the program opened no stream");
    SoundServer::kill();
    QTest::qWait(2500);
    QVERIFY(SoundServer::start());
    SoundServer::mend();
    Recorder recorder;
    QVERIFY(recorder.started() && recorder.waitLive());
    QVERIFY2(waitFor([&] { return countLines(program.diagnostics(), "audio pulih:") > 0; }, 10000),
             program.diagnostics().constData());
    // The alarm at 12 s.
    QVERIFY(waitFor([&] { return sincePress.elapsed() > 12000 + 1500; }, 20000));
    const auto heard = onsets(recorder.stop());
    const QByteArray said = program.diagnostics();
    QCOMPARE(program.close(), 0);
    QVERIFY2(countLines(said, "audio gagal:") == 1 && countLines(said, "audio pulih:") == 1,
             said.constData());
    QVERIFY2(!heard.empty() && heard.front().freq == 880, qPrintable(describe(heard)));
}

// In overtime the digits pulse: between the brightest and the faintest step
// they lose about half their light, and they never vanish.
void WinProgramTest::overtimePulseShows()
{
    ProgramWindow program;
    QVERIFY2(launch(program, "totalSec=1\nbeepLast=0\notRemind=false\n"),
             "the window never appeared");
    program.key(QStringLiteral("space"));
    QTest::qWait(2500);
    const QRect digits(20, 40, 340, 120);
    QImage brightest, faintest;
    double most = 0, least = std::numeric_limits<double>::infinity();
    QElapsedTimer sampling;
    sampling.start();
    while (sampling.elapsed() < 2200) {
        const QImage face = program.grab(digits);
        const double level = inkLevel(face);
        if (level > most) {
            most = level;
            brightest = face;
        }
        if (level < least) {
            least = level;
            faintest = face;
        }
        QTest::qWait(30);
    }
    keep(brightest, QStringLiteral("pulse-top-windows"));
    keep(faintest, QStringLiteral("pulse-low-windows"));
    QCOMPARE(program.close(), 0);
    QVERIFY2(least < most * 0.8, qPrintable(QStringLiteral("light %1 to %2").arg(least).arg(most)));
    QVERIFY2(least > most * 0.25,
             qPrintable(QStringLiteral("the digits faded to %1 of %2").arg(least).arg(most)));
}

void WinProgramTest::startupFailureSaysWhyAndEndsWith101_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("why");
    QTest::newRow("no platform plugin") << "platforms/qwindows.dll"
                                        << "no Qt platform plugin could be initialized";
    QTest::newRow("no QML modules") << "qml"
                                    << "cannot be loaded";
}

// With a part of its folder gone the program cannot start: it says why in
// its own start-up failure line and ends with 101. Qt shows a missing
// platform plugin in a message box of its own, which a user closes.
void WinProgramTest::startupFailureSaysWhyAndEndsWith101()
{
    QFETCH(QString, removed);
    QFETCH(QString, why);
    QTemporaryDir copy;
    QVERIFY(copy.isValid());
    QProcess cp;
    cp.start(QStringLiteral("cp"),
             {QStringLiteral("-a"), m_wine->programDir() + QStringLiteral("/."), copy.path()});
    QVERIFY(cp.waitForFinished() && cp.exitCode() == 0);
    QProcess rm;
    rm.start(QStringLiteral("rm"), {QStringLiteral("-r"), copy.filePath(removed)});
    QVERIFY(rm.waitForFinished() && rm.exitCode() == 0);

    QProcess program;
    program.setProcessEnvironment(m_wine->environment());
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(m_wine->wine(), {copy.filePath(QStringLiteral("quelvaro.exe"))});
    QVERIFY(program.waitForStarted());
    const bool ended = waitFor(
        [&] {
            for (const QString &box : ProgramWindow::titled(QStringLiteral("quelvaro")))
                runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("--window"), box,
                         QStringLiteral("Return")});
            return program.state() == QProcess::NotRunning;
        },
        60000);
    if (!ended)
        program.kill();
    QVERIFY2(ended, "the program did not end");
    const QByteArray err = program.readAllStandardError();
    QCOMPARE(program.exitCode(), 101);
    QVERIFY2(err.contains("Quelvaro: start-up failed: ") && err.contains(why.toUtf8()),
             err.constData());
    QVERIFY(ProgramWindow::titled().isEmpty());
}

QTEST_MAIN(WinProgramTest)
#include "tst_winprogram.moc"
