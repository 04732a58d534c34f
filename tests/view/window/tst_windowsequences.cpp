// The view's window sequences against a host over recorded operations:
// start-up placement, sticky mode and the settings sheet's window size.
#include "prefs/PreferenceStore.h"
#include "prefs/Preferences.h"
#include "shell/WindowHost.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeWindowOps.h"
#include "timer/CuePlayer.h"
#include "view/Overlay.h"
#include "view/controls/Controls.h"
#include "view/window/WindowActions.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::shell;
using namespace quelvaro::timer;
using namespace quelvaro::view;
using test::FakeWindowOps;

namespace {

// Stored texts in memory; counts the saves.
class MemoryStore final : public PreferenceStore
{
public:
    // Drives the overlay's window code against a fake host and compares the host calls the fake
    // records, for start-up placement, the sticky renewal timer and the settings sheet's enlarge
    // and restore sequences. Before each test, init builds a new WindowHost that owns a
    // FakeWindowOps and clears the in-memory store, which counts commits. The tests reach the fake
    // through the raw m_ops pointer. Host answers arrive through queued continuations, so tests
    // call settle before comparing calls. interruptAfter uses the fake's afterCall hook to close
    // or reopen the sheet partway through a sequence. takeCalls empties the recorded list, so each
    // comparison sees only the calls made after it.
    QHash<QString, QString> texts;
    // Goes up by one on each commit; tests take a baseline and compare the difference, one save
    // per pin click.
    int commits = 0;

    // Nothing to load: tests put values straight into texts before they make an Overlay.
    LoadResult load() override { return {}; }
    // A missing key gives nullopt, so a row with no stored "sticky" is a different case from one
    // with a stored value.
    std::optional<QString> get(const QString &key) const override
    {
        return texts.contains(key) ? std::optional<QString>(texts.value(key)) : std::nullopt;
    }
    void set(const QString &key, const QString &text) override { texts.insert(key, text); }
    QString commit() override
    {
        ++commits;
        return {};
    }
};

// The warning expected for each failed host request, with %1 set to the operation's name. Tests
// give the formatted text to QTest::ignoreMessage, so each expected failure must log exactly this
// line.
const char *const WindowOpFailed = "window op gagal: %1 failed";

// Start-up as the program runs it, with no page loaded between the halves.
void start(Overlay &overlay)
{
    // prepare and appear run back to back with nothing between them; startUp checks that no host
    // call has been answered at that point.
    overlay.prepare();
    overlay.appear();
}

} // namespace

class WindowSequencesTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest reuses one test object for every function, so init must rebuild the host and clear
    // the store each time.
    void init();
    void cleanup();

    void startUp_data();
    void startUp();
    void pinMarksAtStartUp_data();
    void pinMarksAtStartUp();

    void oneRenewalTimerWhileOn();
    void pinClickedTwice();
    void switchingOffEndsTheRenewals();
    void renewalKeepsTheOrderOfRequests();
    void renewalsGoOnMinimizedAndWithTheSheetOpen();
    void failedRenewalChangesNothing();
    void withoutHost();
    void openingTheSheetTakesTheFocus();

    void enlarge_data();
    void enlarge();
    void enlargeFailures_data();
    void enlargeFailures();
    void restoreFailureReadsAfresh();
    void openTwiceEnlargesOnce();
    void closeDuringEnlarge_data();
    void closeDuringEnlarge();
    void reopenDuringRestore_data();
    void reopenDuringRestore();
    void closingGivesBackTheStateOpenedFrom_data();
    void closingGivesBackTheStateOpenedFrom();

private:
    void makeHost();
    std::unique_ptr<Overlay> makeOverlay();
    // Lets the host answer everything asked so far and everything that follows.
    bool settle();
    // Starts a sequence and steps in once the host has carried out
    // `answered` of its requests (at once for none); true if it stepped in.
    bool interruptAfter(int answered, const std::function<void()> &start,
                        const std::function<void()> &interrupt);
    // std::exchange hands back the recorded calls and leaves the list empty, so the next
    // comparison starts fresh.
    QStringList takeCalls() { return std::exchange(m_ops->calls, {}); }

    // Points into the FakeWindowOps owned by m_host, so it is valid only while that host lives.
    FakeWindowOps *m_ops = nullptr;
    std::unique_ptr<WindowHost> m_host;
    // A member, so it would keep texts and commits between tests if init did not reset it.
    MemoryStore m_store;
    test::FakeClock m_clock;
    SilentCuePlayer m_silence;
};

void WindowSequencesTest::init()
{
    // Assigning a default MemoryStore clears both the stored texts and the commit count left by
    // the previous test.
    m_store = {};
    makeHost();
}

void WindowSequencesTest::cleanup()
{
    // Destroying the host also destroys the fake it owns, so the raw pointer is cleared straight
    // after.
    m_host.reset();
    m_ops = nullptr;
}

void WindowSequencesTest::makeHost()
{
    // Ownership of the fake moves into the host; the pointer taken first is how tests set its
    // answers and read its calls.
    auto ops = std::make_unique<FakeWindowOps>();
    m_ops = ops.get();
    m_host = std::make_unique<WindowHost>(std::move(ops), QStringLiteral("main"));
}

std::unique_ptr<Overlay> WindowSequencesTest::makeOverlay()
{
    // Uses whatever host is current, which is null in withoutHost.
    return std::make_unique<Overlay>(Overlay::Parts{m_host.get(), m_clock, m_silence, m_store});
}

bool WindowSequencesTest::settle()
{
    // Continuations run queued on this thread; a few rounds drain every chain.
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents();
    // Returns true unconditionally so call sites can wrap it in QVERIFY.
    return true;
}

bool WindowSequencesTest::interruptAfter(int answered, const std::function<void()> &start,
                                         const std::function<void()> &interrupt)
{
    // done makes sure the interrupt runs once, even though afterCall fires again for every later
    // request.
    bool done = false;
    const auto now = [&] {
        done = true;
        interrupt();
    };
    // The hook sees the whole recorded list after each call, so `answered` counts from what was
    // already there. Callers start from an empty list. For example, answered 3 in an enlarge
    // closes the sheet right after getOuterSize is carried out.
    m_ops->afterCall = [&](const QStringList &calls) {
        if (!done && calls.size() == answered)
            now();
    };
    start();
    // A hook that runs after a call never sees zero calls, so for zero the interrupt happens right
    // after start, before any answer.
    if (answered == 0)
        now();
    const bool settled = settle();
    // Cleared before return because the hook captures locals by reference, and those locals end
    // here.
    m_ops->afterCall = nullptr;
    // False when the host never reached `answered` requests, so a row asking for more than the
    // sequence sends fails.
    return settled && done;
}

// --- Start-up -------------------------------------------------------------

void WindowSequencesTest::startUp_data()
{
    QTest::addColumn<QString>("storedSticky"); // empty: nothing stored
    QTest::addColumn<std::optional<MonitorInfo>>("monitor");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("calls");

    // The reference monitor: origin 0,0, 1920 x 1080 logical pixels at scale 1.
    const MonitorInfo fullHd{{0, 0}, {1920, 1080}, 1.0};
    // Expected x is the monitor's logical right edge less 420, and y is its logical top plus 56:
    // 1920 − 420 = 1500. For the monitor at 1920,200 at scale 2, x = 960 + 1280 − 420 = 1820 and y
    // = 100 + 56 = 156.
    const QStringList placed{"getPrimaryMonitor", "setLogicalPosition(1500,56)", "showWindow",
                             "focusWindow"};
    QTest::newRow("first run") << QString() << std::optional(fullHd) << QString()
                               << (QStringList{"setTopmost(true)"} + placed);
    QTest::newRow("sticky stored true") << "true" << std::optional(fullHd) << QString()
                                        << (QStringList{"setTopmost(true)"} + placed);
    QTest::newRow("sticky stored false") << "false" << std::optional(fullHd) << QString()
                                         << (QStringList{"setTopmost(false)"} + placed);
    // Physical width over scale gives the logical width: 1920 / 1.5 = 1280, and 1280 − 420 = 860.
    QTest::newRow("scale 1.5") << QString() << std::optional(MonitorInfo{{0, 0}, {1920, 1080}, 1.5})
                               << QString()
                               << QStringList{"setTopmost(true)", "getPrimaryMonitor",
                                              "setLogicalPosition(860,56)", "showWindow",
                                              "focusWindow"};
    // A scale of zero places the window as scale 1 does, at 1500,56.
    QTest::newRow("no scale reported")
        << QString() << std::optional(MonitorInfo{{0, 0}, {1920, 1080}, 0.0}) << QString()
        << (QStringList{"setTopmost(true)"} + placed);
    // NaN is also read as scale 1.
    QTest::newRow("scale not a number")
        << QString() << std::optional(MonitorInfo{{0, 0}, {1920, 1080}, NAN}) << QString()
        << (QStringList{"setTopmost(true)"} + placed);
    // Only the monitor's left, top and width count.
    QTest::newRow("monitor away from the origin")
        << QString() << std::optional(MonitorInfo{{1920, 200}, {2560, 1440}, 2.0}) << QString()
        << QStringList{"setTopmost(true)", "getPrimaryMonitor", "setLogicalPosition(1820,156)",
                       "showWindow", "focusWindow"};
    // No monitor means no move, but the window is still shown and focused.
    QTest::newRow("no primary monitor")
        << QString() << std::optional<MonitorInfo>() << QString()
        << QStringList{"setTopmost(true)", "getPrimaryMonitor", "showWindow", "focusWindow"};
    // A failure is reported once and the window is still shown and focused.
    QTest::newRow("monitor query fails")
        << QString() << std::optional(fullHd) << "getPrimaryMonitor"
        << QStringList{"setTopmost(true)", "showWindow", "focusWindow"};
    // A failed operation leaves no entry in the record, so the failing call is absent from every
    // failure row.
    QTest::newRow("move fails") << QString() << std::optional(fullHd) << "setLogicalPosition"
                                << QStringList{"setTopmost(true)", "getPrimaryMonitor",
                                               "showWindow", "focusWindow"};
    // A failed show does not stop the focus request that follows.
    QTest::newRow("show fails") << QString() << std::optional(fullHd) << "showWindow"
                                << QStringList{"setTopmost(true)", "getPrimaryMonitor",
                                               "setLogicalPosition(1500,56)", "focusWindow"};
    // A failed topmost request leaves placement untouched.
    QTest::newRow("topmost fails") << QString() << std::optional(fullHd) << "setTopmost" << placed;
}

void WindowSequencesTest::startUp()
{
    QFETCH(QString, storedSticky);
    QFETCH(std::optional<MonitorInfo>, monitor);
    QFETCH(QString, failing);
    QFETCH(QStringList, calls);

    // Only rows with a text store the key, so "first run" really has no "sticky" entry.
    if (!storedSticky.isEmpty())
        m_store.texts.insert(QStringLiteral("sticky"), storedSticky);
    m_ops->primary = monitor;
    if (!failing.isEmpty()) {
        // The fake fails every request for this operation; ignoreMessage declares the one warning
        // that failure must log.
        m_ops->failing.insert(failing);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QString::fromLatin1(WindowOpFailed).arg(failing)));
    }
    auto overlay = makeOverlay();
    start(*overlay);
    // The topmost request goes out with the first render, before any answer.
    QCOMPARE(m_ops->calls, QStringList());
    QVERIFY(settle());
    QCOMPARE(m_ops->calls, calls);
    // The renewal timer runs unless "false" was stored, so a first run starts sticky.
    QCOMPARE(overlay->window()->sticky().stickyReassert().isActive(), storedSticky != "false");
}

void WindowSequencesTest::pinMarksAtStartUp_data()
{
    QTest::addColumn<QString>("storedSticky");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("tip");
    QTest::newRow("first run") << QString() << true
                               << QStringLiteral("Sticky aktif \u2014 klik untuk matikan");
    QTest::newRow("stored true") << "true" << true
                                 << QStringLiteral("Sticky aktif \u2014 klik untuk matikan");
    QTest::newRow("stored false") << "false" << false
                                  << QStringLiteral("Sticky nonaktif \u2014 klik untuk aktifkan");
}

void WindowSequencesTest::pinMarksAtStartUp()
{
    QFETCH(QString, storedSticky);
    QFETCH(bool, on);
    QFETCH(QString, tip);
    if (!storedSticky.isEmpty())
        m_store.texts.insert(QStringLiteral("sticky"), storedSticky);
    auto overlay = makeOverlay();
    // Before start the tip is the plain label; the on or off wording comes only with start.
    QCOMPARE(overlay->controls()->pinTip(), QStringLiteral("Sticky"));
    start(*overlay);
    QCOMPARE(overlay->controls()->pinOn(), on);
    QCOMPARE(overlay->controls()->pinTip(), tip);
}

// --- Sticky mode ----------------------------------------------------------

namespace {
// findChildren searches recursively. Each bool adds 0 or 1, so timers that exist but are stopped
// are not counted.
int activeTimers(const QObject &owner)
{
    int n = 0;
    for (const QTimer *t : owner.findChildren<QTimer *>())
        n += t->isActive();
    return n;
}
} // namespace

void WindowSequencesTest::oneRenewalTimerWhileOn()
{
    // StickyMode built directly over the host, with no overlay.
    StickyMode sticky(m_host.get());
    QCOMPARE(activeTimers(sticky), 0);
    sticky.apply(true);
    sticky.apply(true);
    // Three applies still leave one running timer, yet each one sends its own topmost request, as
    // the expected three calls show.
    sticky.apply(true);
    QCOMPARE(activeTimers(sticky), 1);
    // Renewal period: 1500 ms.
    QCOMPARE(sticky.stickyReassert().interval(), 1500);
    QVERIFY(settle());
    QCOMPARE(takeCalls(),
             QStringList({"setTopmost(true)", "setTopmost(true)", "setTopmost(true)"}));

    // Each time it fires: topmost again.
    QMetaObject::invokeMethod(const_cast<QTimer *>(&sticky.stickyReassert()), "timeout");
    // Emitting timeout by name runs a renewal without waiting 1.5 s; const_cast is needed because
    // the accessor returns a const reference.
    QMetaObject::invokeMethod(const_cast<QTimer *>(&sticky.stickyReassert()), "timeout");
    QVERIFY(settle());
    QCOMPARE(takeCalls(), QStringList({"setTopmost(true)", "setTopmost(true)"}));

    // Switching off stops the timer; a repeated off still sends a request each time.
    sticky.apply(false);
    QCOMPARE(activeTimers(sticky), 0);
    sticky.apply(false);
    QCOMPARE(activeTimers(sticky), 0);
    QVERIFY(settle());
    QCOMPARE(takeCalls(), QStringList({"setTopmost(false)", "setTopmost(false)"}));
}

void WindowSequencesTest::pinClickedTwice()
{
    auto overlay = makeOverlay();
    start(*overlay);
    QVERIFY(settle());
    // Baseline taken after start, so only the commits from the clicks below are counted.
    const int saves = m_store.commits;
    takeCalls();

    // A first run starts on, so the first click turns it off and the second turns it back on; each
    // click commits once.
    overlay->pinClicked();
    overlay->pinClicked();
    QVERIFY(overlay->prefs()->sticky());
    QVERIFY(overlay->controls()->pinOn());
    QCOMPARE(activeTimers(overlay->window()->sticky()), 1);
    QCOMPARE(m_store.commits, saves + 2);
    QCOMPARE(m_store.texts.value("sticky"), QStringLiteral("true"));
    QVERIFY(settle());
    QCOMPARE(takeCalls(), QStringList({"setTopmost(false)", "setTopmost(true)"}));

    // From off, two clicks leave it off with no timer.
    overlay->pinClicked();
    // One click from on leaves it off with no timer.
    QCOMPARE(activeTimers(overlay->window()->sticky()), 0);
    overlay->pinClicked();
    // The next two clicks go on, then off again: five clicks since the baseline, five commits.
    overlay->pinClicked();
    QVERIFY(!overlay->prefs()->sticky());
    QCOMPARE(activeTimers(overlay->window()->sticky()), 0);
    QCOMPARE(m_store.commits, saves + 5);
    QCOMPARE(m_store.texts.value("sticky"), QStringLiteral("false"));
}

void WindowSequencesTest::switchingOffEndsTheRenewals()
{
    auto overlay = makeOverlay();
    start(*overlay);
    QVERIFY(settle());
    takeCalls();
    StickyMode &sticky = overlay->window()->sticky();

    // Renewals still in flight when the pin is clicked: the click's request
    // comes after them, so none of them can win.
    sticky.renew();
    // Two renewals are queued before the click, and the recorded order shows the click's false
    // comes last.
    sticky.renew();
    overlay->pinClicked();
    QVERIFY(!sticky.stickyReassert().isActive());
    QVERIFY(settle());
    QCOMPARE(takeCalls(),
             QStringList({"setTopmost(true)", "setTopmost(true)", "setTopmost(false)"}));
    // The fake's final topmost state is what the ordering decides.
    QVERIFY(!m_ops->topmost);
    QCOMPARE(activeTimers(sticky), 0);
}

void WindowSequencesTest::renewalKeepsTheOrderOfRequests()
{
    auto overlay = makeOverlay();
    start(*overlay);
    QVERIFY(settle());
    takeCalls();
    StickyMode &sticky = overlay->window()->sticky();

    // Nothing waiting: carried out at once.
    sticky.renew();
    QCOMPARE(takeCalls(), QStringList({"setTopmost(true)"}));

    // Requests waiting: in turn behind them, never before.
    overlay->window()->minimizeWindow();
    // A renewal issued while the minimize is still waiting is not sent until the minimize is
    // answered.
    sticky.renew();
    QVERIFY(takeCalls().isEmpty());
    QVERIFY(settle());
    QCOMPARE(takeCalls(), QStringList({"minimizeWindow", "setTopmost(true)"}));
}

void WindowSequencesTest::renewalsGoOnMinimizedAndWithTheSheetOpen()
{
    auto overlay = makeOverlay();
    start(*overlay);
    // Neither minimizing nor opening the sheet stops the renewals.
    overlay->window()->minimizeWindow();
    overlay->openSettings();
    QVERIFY(settle());
    QVERIFY(overlay->window()->sticky().stickyReassert().isActive());
    QCOMPARE(activeTimers(overlay->window()->sticky()), 1);
}

void WindowSequencesTest::failedRenewalChangesNothing()
{
    auto overlay = makeOverlay();
    start(*overlay);
    QVERIFY(settle());
    // Made to fail only after start, so start-up's own topmost request succeeded.
    m_ops->failing.insert(QStringLiteral("setTopmost"));
    // One line per failed request; the next renewal simply tries again.
    QTest::ignoreMessage(QtWarningMsg, "window op gagal: setTopmost failed");
    QTest::ignoreMessage(QtWarningMsg, "window op gagal: setTopmost failed");
    overlay->window()->sticky().renew();
    // Two renewals, two failures, two warnings, matching the two ignoreMessage lines.
    overlay->window()->sticky().renew();
    QVERIFY(settle());
    QVERIFY(overlay->prefs()->sticky());
    QVERIFY(overlay->controls()->pinOn());
    // A failed renewal touches neither the preference, nor the pin, nor the timer.
    QVERIFY(overlay->window()->sticky().stickyReassert().isActive());
}

void WindowSequencesTest::withoutHost()
{
    // The host is dropped before the overlay is made, so the overlay gets a null host.
    m_host.reset();
    auto overlay = makeOverlay();
    start(*overlay);
    // The renewals run but ask nothing; the sheet opens and closes without
    // a size sequence.
    QVERIFY(overlay->window()->sticky().stickyReassert().isActive());
    overlay->window()->sticky().renew();
    overlay->openSettings();
    QVERIFY(!overlay->window()->settingsView().busy());
    // With no host no size sequence starts: never busy and nothing saved.
    QVERIFY(!overlay->window()->settingsView().savedBounds());
    overlay->closeSettings();
    QVERIFY(!overlay->window()->settingsView().busy());
}

void WindowSequencesTest::openingTheSheetTakesTheFocus()
{
    // The sheet needs the keyboard, also where the click that opened it
    // left the focus with a full-screen show.
    auto overlay = makeOverlay();
    start(*overlay);
    QVERIFY(settle());
    takeCalls();
    overlay->openSettings();
    QVERIFY(settle());
    // Focus is the first request after opening, before any of the enlarge sequence.
    QCOMPARE(takeCalls().value(0), QStringLiteral("focusWindow"));
}

// --- The settings sheet's window ------------------------------------------

namespace {
QStringList enlargeCalls(const QString &position)
{
    // The enlarge sequence's eight requests: five reads (maximized state, scale, outer position,
    // outer size, primary monitor), then minimum size 360 x 430, size 400 x 510 and the position,
    // which is the only part that varies.
    return {"isMaximized",
            "getScaleFactor",
            "getOuterPosition",
            "getOuterSize",
            "getPrimaryMonitor",
            "setLogicalMinSize(360,430)",
            "setLogicalSize(400,510)",
            "setLogicalPosition(" + position + ")"};
}

QStringList restoreCalls(const QRectF &saved)
{
    // QString::number keeps fractions, so 800.8 is expected as printed.
    auto n = [](double v) { return QString::number(v); };
    // The restore sequence's four requests: a maximized check, the minimum size set back to 110 x
    // 56, then the saved size and position.
    return {"isMaximized", "setLogicalMinSize(110,56)",
            "setLogicalSize(" + n(saved.width()) + "," + n(saved.height()) + ")",
            "setLogicalPosition(" + n(saved.x()) + "," + n(saved.y()) + ")"};
}
} // namespace

void WindowSequencesTest::enlarge_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("position"); // physical
    QTest::addColumn<QSize>("size");      // physical
    QTest::addColumn<std::optional<MonitorInfo>>("monitor");
    QTest::addColumn<QString>("enlargedAt");
    QTest::addColumn<QRectF>("saved");

    // Expected positions keep the 400 x 510 window inside the monitor's logical area. On a 1280 x
    // 400 monitor x = 1280 − 400 = 880, and y would be 400 − 510 = −110, raised to the top edge 0.
    // An x of −1500 is raised to the left edge 0.
    const std::optional<MonitorInfo> fullHd = MonitorInfo{{0, 0}, {1920, 1080}, 1.0};
    // 1500 + 400 = 1900 ≤ 1920 and 56 + 510 = 566 ≤ 1080, so the window stays where it is.
    QTest::newRow("fits where it is") << 1.0 << QPoint(1500, 56) << QSize(380, 220) << fullHd
                                      << "1500,56" << QRectF(1500, 56, 380, 220);
    // Pulled in to 1920 − 400 = 1520 and 1080 − 510 = 570.
    QTest::newRow("pushed left and up") << 1.0 << QPoint(1700, 800) << QSize(380, 220) << fullHd
                                        << "1520,570" << QRectF(1700, 800, 380, 220);
    // Only the size changes; the top-left corner already fits.
    QTest::newRow("larger window shrinks") << 1.0 << QPoint(100, 100) << QSize(900, 700) << fullHd
                                           << "100,100" << QRectF(100, 100, 900, 700);
    // Too low for 400 x 510: the top edge wins and the rest hangs below.
    QTest::newRow("monitor too small") << 1.0 << QPoint(1000, 100) << QSize(380, 220)
                                       << std::optional(MonitorInfo{{0, 0}, {1280, 400}, 1.0})
                                       << "880,0" << QRectF(1000, 100, 380, 220);
    // On another monitor left of the primary one: brought onto the primary.
    QTest::newRow("window on another monitor") << 1.0 << QPoint(-1500, 100) << QSize(380, 220)
                                               << fullHd << "0,100" << QRectF(-1500, 100, 380, 220);
    // With no monitor there is nothing to keep the window inside, so the position stays put.
    QTest::newRow("no primary monitor")
        << 1.0 << QPoint(1700, 800) << QSize(380, 220) << std::optional<MonitorInfo>() << "1700,800"
        << QRectF(1700, 800, 380, 220);
    // Physical pixels in, logical out: the window's scale divides them.
    QTest::newRow("scale 1.5") << 1.5 << QPoint(2550, 1200) << QSize(570, 330)
                               << std::optional(MonitorInfo{{0, 0}, {2880, 1620}, 1.5})
                               << "1520,570" << QRectF(1700, 800, 380, 220);
    // 1001 / 1.25 = 800.8, 57 / 1.25 = 45.6, 475 / 1.25 = 380 and 275 / 1.25 = 220, with no
    // rounding. Likewise 2550 / 1.5 = 1700 and 3400 / 2 = 1700 in the other scaled rows.
    QTest::newRow("fractions kept") << 1.25 << QPoint(1001, 57) << QSize(475, 275) << fullHd
                                    << "800.8,45.6" << QRectF(800.8, 45.6, 380, 220);
    // A monitor that reports no scale factor is read with the window's.
    QTest::newRow("monitor without a scale")
        << 2.0 << QPoint(3400, 1600) << QSize(760, 440)
        << std::optional(MonitorInfo{{0, 0}, {3840, 2160}, 0.0}) << "1520,570"
        << QRectF(1700, 800, 380, 220);
}

void WindowSequencesTest::enlarge()
{
    QFETCH(double, scale);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(std::optional<MonitorInfo>, monitor);
    QFETCH(QString, enlargedAt);
    QFETCH(QRectF, saved);
    m_ops->scale = scale;
    m_ops->position = position;
    m_ops->size = size;
    // The fake answers in physical pixels at the given scale.
    m_ops->primary = monitor;

    SettingsViewSize view(m_host.get());
    view.open();
    // Busy as soon as open returns, because the answers are still queued.
    QVERIFY(view.busy());
    QVERIFY(settle());
    QVERIFY(!view.busy());
    QCOMPARE(takeCalls(), enlargeCalls(enlargedAt));
    QVERIFY(view.savedBounds());
    // The saved bounds are logical: the physical ones divided by the scale.
    QCOMPARE(*view.savedBounds(), saved);
    QCOMPARE(m_ops->minSize, QSizeF(360, 430));

    // Enlarged: opening again asks nothing.
    view.open();
    // Opening while already enlarged sends no requests.
    QVERIFY(settle());
    QCOMPARE(takeCalls(), QStringList());

    view.close();
    // The saved bounds are dropped when close is called, before the restore has been answered.
    QVERIFY(!view.savedBounds());
    QVERIFY(settle());
    QCOMPARE(takeCalls(), restoreCalls(saved));
    QCOMPARE(m_ops->position, position);
    // The physical bounds come back exactly as they started.
    QCOMPARE(m_ops->size, size);
    QCOMPARE(m_ops->minSize, QSizeF(110, 56));

    // Closed: closing again asks nothing.
    view.close();
    QVERIFY(settle());
    QCOMPARE(takeCalls(), QStringList());
}

void WindowSequencesTest::enlargeFailures_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("saved");

    // Before the bounds are read: nothing saved, nothing to restore.
    const QStringList reads = enlargeCalls({}).mid(0, 5);
    // The sequence stops at the failure, and a failed call is not recorded, so a failing first
    // read leaves nothing.
    QTest::newRow("maximized") << "isMaximized" << QStringList() << false;
    QTest::newRow("scale") << "getScaleFactor" << reads.mid(0, 1) << false;
    QTest::newRow("position") << "getOuterPosition" << reads.mid(0, 2) << false;
    QTest::newRow("size") << "getOuterSize" << reads.mid(0, 3) << false;
    // After: the bounds are saved and closing restores them.
    QTest::newRow("monitor") << "getPrimaryMonitor" << reads.mid(0, 4) << true;
    // The minimum-size write fails after all five reads, so the bounds are already saved.
    QTest::newRow("minimum") << "setLogicalMinSize" << reads << true;
    QTest::newRow("size change") << "setLogicalSize"
                                 << reads + QStringList{"setLogicalMinSize(360,430)"} << true;
}

void WindowSequencesTest::enlargeFailures()
{
    QFETCH(QString, failing);
    QFETCH(QStringList, calls);
    QFETCH(bool, saved);
    m_ops->failing.insert(failing);
    // One warning for the single failure.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QString::fromLatin1(WindowOpFailed).arg(failing)));

    SettingsViewSize view(m_host.get());
    view.open();
    QVERIFY(settle());
    QCOMPARE(takeCalls(), calls);
    QCOMPARE(bool(view.savedBounds()), saved);

    // Failures are cleared first, so the restore can run.
    m_ops->failing.clear();
    view.close();
    QVERIFY(settle());
    // 100,50 and 380 x 220 are the fake's starting bounds in this test.
    QCOMPARE(takeCalls(), saved ? restoreCalls(QRectF(100, 50, 380, 220)) : QStringList());
    QCOMPARE(m_ops->size, QSize(380, 220));
    // Every row fails before the size is written, so the window ends where it began, restored or
    // not.
    QCOMPARE(m_ops->position, QPoint(100, 50));
}

void WindowSequencesTest::restoreFailureReadsAfresh()
{
    SettingsViewSize view(m_host.get());
    view.open();
    QVERIFY(settle());
    // The restore fails at its size step.
    m_ops->failing.insert(QStringLiteral("setLogicalSize"));
    QTest::ignoreMessage(QtWarningMsg, "window op gagal: setLogicalSize failed");
    view.close();
    QVERIFY(settle());
    // The saved bounds are gone even though the restore failed.
    QVERIFY(!view.savedBounds());
    m_ops->failing.clear();
    takeCalls();

    // Still 400 x 510, moved by the user meanwhile: that is what is saved now.
    m_ops->position = QPoint(300, 200);
    // The new open reads the window again instead of reusing the failed restore's bounds.
    view.open();
    QVERIFY(settle());
    QCOMPARE(takeCalls(), enlargeCalls("300,200"));
    // What gets saved is the current enlarged window at its new spot, not the overlay's old
    // bounds.
    QCOMPARE(*view.savedBounds(), QRectF(300, 200, 400, 510));
}

void WindowSequencesTest::openTwiceEnlargesOnce()
{
    SettingsViewSize view(m_host.get());
    view.open();
    // The second open, made while the first is still busy, adds no second sequence.
    view.open();
    QVERIFY(settle());
    QCOMPARE(takeCalls(), enlargeCalls("100,50"));
}

void WindowSequencesTest::closeDuringEnlarge_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("answered");
    // How many of the enlarging's eight requests (nine from a maximized
    // window) the host has carried out when the sheet closes.
    for (int n = 0; n <= 8; ++n)
        QTest::addRow("after %d", n) << false << n;
    // A maximized window adds setMaximized(false) after the first read, so there are nine
    // requests.
    for (int n = 0; n <= 9; ++n)
        QTest::addRow("maximized, after %d", n) << true << n;
}

void WindowSequencesTest::closeDuringEnlarge()
{
    QFETCH(bool, maximized);
    QFETCH(int, answered);
    if (maximized)
        m_ops->maximizeAsTheSystemDoes(true);
    SettingsViewSize view(m_host.get());
    // Counts settled emissions; an interrupted sequence must still emit it exactly once.
    QSignalSpy settled(&view, &SettingsViewSize::settled);
    QVERIFY(interruptAfter(
        answered, [&] { view.open(); }, [&] { view.close(); }));

    // Whatever the enlarging had done is undone: the earlier bounds (kept
    // for the next restore of a maximized window) and the normal minimum,
    // and nothing left saved or running.
    QVERIFY(!view.busy());
    QVERIFY(!view.savedBounds());
    QCOMPARE(m_ops->maximized, maximized);
    // For a maximized window the fake's normal rectangle holds the bounds used when it is next
    // restored from maximized.
    QCOMPARE(maximized ? m_ops->normal : QRect(m_ops->position, m_ops->size),
             QRect(100, 50, 380, 220));
    QCOMPARE(m_ops->minSize, QSizeF(110, 56));
    QCOMPARE(settled.count(), 1);
    if (maximized) {
        // Closing the sheet of a maximized window ends by maximizing it again.
        QCOMPARE(m_ops->calls.last(), "setMaximized(true)");
        return;
    }
    // Nothing of the enlarging comes after the restoring began.
    const QStringList calls = m_ops->calls;
    // A restore always begins by resetting the minimum size, so this index marks where restoring
    // started.
    const qsizetype restoreAt = calls.indexOf("setLogicalMinSize(110,56)");
    if (restoreAt >= 0) {
        QCOMPARE(calls.mid(restoreAt),
                 QStringList({"setLogicalMinSize(110,56)", "setLogicalSize(380,220)",
                              "setLogicalPosition(100,50)"}));
    } else {
        // Closed before the window changed: the enlarging gave up.
        QVERIFY(!calls.contains("setLogicalMinSize(360,430)"));
        // The window changes only after the fifth read, so giving up before that point means at
        // most five answers.
        QVERIFY(answered <= 5);
    }
}

void WindowSequencesTest::reopenDuringRestore_data()
{
    // How many of the restore's four requests are answered before the sheet reopens.
    QTest::addColumn<int>("answered");
    for (int n = 0; n <= 4; ++n)
        QTest::addRow("after %d", n) << n;
}

void WindowSequencesTest::reopenDuringRestore()
{
    QFETCH(int, answered);
    SettingsViewSize view(m_host.get());
    view.open();
    QVERIFY(settle());
    // The list is emptied so that `answered` counts only restore requests.
    takeCalls();

    QVERIFY(interruptAfter(
        answered, [&] { view.close(); }, [&] { view.open(); }));

    // The restoring finishes first, so the bounds saved are the window's own,
    // never the enlarged ones half restored.
    QVERIFY(!view.busy());
    QCOMPARE(*view.savedBounds(), QRectF(100, 50, 380, 220));
    // The window ends up enlarged, with the enlarged minimum size.
    QCOMPARE(m_ops->size, QSize(400, 510));
    QCOMPARE(m_ops->minSize, QSizeF(360, 430));
    QCOMPARE(m_ops->calls.mid(0, 4), restoreCalls(QRectF(100, 50, 380, 220)));
    // All four restore requests come first, then a full enlarge from the restored bounds.
    QCOMPARE(m_ops->calls.mid(4), enlargeCalls("100,50"));
}

void WindowSequencesTest::closingGivesBackTheStateOpenedFrom_data()
{
    QTest::addColumn<bool>("maximizedAtOpen");
    QTest::addColumn<bool>("maximizedMeanwhile"); // by the system (Win+Up, say)
    QTest::addColumn<QStringList>("openCalls");
    QTest::addColumn<QStringList>("closeCalls");

    // The overlay's own logical bounds, to which every row must restore.
    const QRectF overlay(1500, 56, 380, 220);
    QStringList fromMaximized = enlargeCalls("1500,56");
    // Opening from maximized first unmaximizes, right after the maximized check.
    fromMaximized.insert(1, "setMaximized(false)");
    // Closing maximizes again after the bounds have been put back.
    QTest::newRow("maximized") << true << false << fromMaximized
                               << restoreCalls(overlay) + QStringList{"setMaximized(true)"};
    QStringList unmaximizeFirst = restoreCalls(overlay);
    // A window maximized by the system while the sheet is open is unmaximized before the restore
    // writes.
    unmaximizeFirst.insert(1, "setMaximized(false)");
    QTest::newRow("maximized while open")
        << false << true << enlargeCalls("1500,56") << unmaximizeFirst;
    // Both cases together: unmaximize first, maximize at the end.
    QTest::newRow("maximized at open and again while open")
        << true << true << fromMaximized << unmaximizeFirst + QStringList{"setMaximized(true)"};
}

void WindowSequencesTest::closingGivesBackTheStateOpenedFrom()
{
    // A maximized window is maximized again, over its own bounds, so that
    // the next double press gives the overlay back where it was.
    QFETCH(bool, maximizedAtOpen);
    QFETCH(bool, maximizedMeanwhile);
    QFETCH(QStringList, openCalls);
    QFETCH(QStringList, closeCalls);
    // The overlay's position; the fake's size starts at 380 x 220.
    m_ops->position = QPoint(1500, 56);
    if (maximizedAtOpen)
        m_ops->maximizeAsTheSystemDoes(true);

    SettingsViewSize view(m_host.get());
    view.open();
    QVERIFY(settle());
    QCOMPARE(takeCalls(), openCalls);
    QVERIFY(!m_ops->maximized);
    QCOMPARE(QRect(m_ops->position, m_ops->size), QRect(1500, 56, 400, 510));
    // Saved bounds are the overlay's own, even when it was maximized at open.
    QCOMPARE(*view.savedBounds(), QRectF(1500, 56, 380, 220));

    if (maximizedMeanwhile)
        m_ops->maximizeAsTheSystemDoes(true);
    view.close();
    QVERIFY(settle());
    QCOMPARE(takeCalls(), closeCalls);
    // The maximized state is the one from when the sheet opened, whatever happened meanwhile.
    QCOMPARE(m_ops->maximized, maximizedAtOpen);
    QCOMPARE(m_ops->minSize, QSizeF(110, 56));
    if (maximizedAtOpen)
        m_ops->maximizeAsTheSystemDoes(false); // the double press
    QCOMPARE(QRect(m_ops->position, m_ops->size), QRect(1500, 56, 380, 220));
}

QTEST_MAIN(WindowSequencesTest)
#include "tst_windowsequences.moc"
