/*
 * Tests WindowHost, which is built from a WindowOps implementation and a window name, and winCall,
 * which runs a body against a host and contains its failures. FakeWindowOps records each call it
 * carries out in calls, so the tests check which requests reached it and in what order. Requests
 * return QFutures that finish only later, once the event loop runs, in the order they were issued,
 * and a request waits until the previous answer has settled. Refused or malformed requests fail
 * their future with a WindowOpError and never reach the fake, while winCall turns a failure into
 * one warning line and an empty result.
 */
#include "shell/WindowHost.h"
#include "tests/support/FakeWindowOps.h"
#include "view/window/WinCall.h"

#include <QSignalSpy>
#include <QTest>

using namespace quelvaro;
using namespace quelvaro::shell;
using namespace quelvaro::view;
using test::FakeWindowOps;

namespace {

// Collects warnings for the lifetime of the object.
class WarningLog
{
public:
    // Clears lines left by an earlier log and routes messages here until the destructor restores
    // the previous handler.
    WarningLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            s_lines << text;
    }
    // The list is static because a Qt message handler is a plain function pointer that carries no
    // object.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// qWaitFor keeps the event loop turning, which is what lets queued requests run; it gives up after
// 2000 ms and returns false.
template <typename T> bool settle(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 2000);
}

// Gives the failure text of a request, an empty string if the request succeeded, or a marker if it
// did not finish in time.
QString failureText(QFuture<QVariant> future)
{
    if (!settle(future))
        return QStringLiteral("<never finished>");
    try {
        future.waitForFinished();
        // result() rethrows the exception stored in the future, which is how the WindowOpError
        // text is reached.
        future.result();
    } catch (const WindowOpError &e) {
        return e.text();
    }
    return {};
}

} // namespace

class WindowHostTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void requestsAnswerLaterInTheOrderIssued();
    void lastTopmostRequestDecides();
    void refusals_data();
    void refusals();
    void badArguments_data();
    void badArguments();
    void resultsArePhysicalPixels();
    void noPrimaryMonitorIsNotAFailure();
    void requestAnsweredOnceTheSystemIsDone();

    void winCallWithoutHostRunsNothing();
    void winCallFailureWritesOneLineAndTheCallerGoesOn();
    void winCallBodyStopsAtTheFailingRequest();
    void winCallBodyThatThrowsIsContained();
    void winCallPassesResultsThrough();

private:
    // Points into the fake that m_host owns, so it is valid only while m_host lives.
    FakeWindowOps *m_ops = nullptr;
    std::unique_ptr<WindowHost> m_host;
};

// QTest runs init before each test function, so every test starts with a fresh fake and a host
// named main.
void WindowHostTest::init()
{
    auto ops = std::make_unique<FakeWindowOps>();
    m_ops = ops.get();
    m_host = std::make_unique<WindowHost>(std::move(ops), QStringLiteral("main"));
}

void WindowHostTest::requestsAnswerLaterInTheOrderIssued()
{
    QStringList answered;
    m_host->showWindow().then([&] { answered << "show"; });
    m_host->getOuterSize().then([&](QSize) { answered << "size"; });
    m_host->beginResize(ResizeEdge::SouthWest).then([&] { answered << "resize"; });
    QFuture<void> last = m_host->focusWindow().then([&] { answered << "focus"; });
    // Nothing happens while the issuing code still runs.
    QVERIFY(m_ops->calls.isEmpty());
    QVERIFY(answered.isEmpty());
    QVERIFY(settle(last));
    QCOMPARE(m_ops->calls,
             QStringList({"showWindow", "getOuterSize", "beginResize(SouthWest)", "focusWindow"}));
    // The continuations fire in the same order in which the requests were issued.
    QCOMPARE(answered, QStringList({"show", "size", "resize", "focus"}));
}

void WindowHostTest::lastTopmostRequestDecides()
{
    // As the sticky timer and the pin issue them: without waiting.
    m_host->setTopmost(false);
    m_host->setTopmost(true);
    // Requests are not merged: all three reach the fake, and the last one decides the state.
    QFuture<void> last = m_host->setTopmost(false);
    QVERIFY(settle(last));
    QCOMPARE(m_ops->calls,
             QStringList({"setTopmost(false)", "setTopmost(true)", "setTopmost(false)"}));
    QVERIFY(!m_ops->topmost);

    // Renewal is a request of its own every time, also when already on.
    m_host->setTopmost(true);
    QVERIFY(settle(m_host->setTopmost(true)));
    // The one setTopmost(true) from above plus these two gives 3 in total.
    QCOMPARE(m_ops->calls.count("setTopmost(true)"), 3);
}

void WindowHostTest::refusals_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("says");
    QTest::newRow("state change not granted") << "main"
                                              << "setTitle"
                                              << "not allowed";
    QTest::newRow("maximize on its own") << "main"
                                         << "maximize"
                                         << "not allowed";
    QTest::newRow("hide") << "main"
                          << "hide"
                          << "not allowed";
    QTest::newRow("unknown name") << "main"
                                  << "launchRockets"
                                  << "not allowed";
    // isMinimized fails as not found rather than not allowed, so the test tells the two reasons
    // apart.
    QTest::newRow("granted query not offered") << "main"
                                               << "isMinimized"
                                               << "not found";
    // Permission depends on the window name: setTopmost is refused for settings, while the main
    // host issues it freely in lastTopmostRequestDecides.
    QTest::newRow("another window") << "settings"
                                    << "setTopmost"
                                    << "not allowed";
}

void WindowHostTest::refusals()
{
    QFETCH(QString, window);
    QFETCH(QString, operation);
    QFETCH(QString, says);
    auto ops = std::make_unique<FakeWindowOps>();
    FakeWindowOps *fake = ops.get();
    // Each row needs its own host because the window name varies; fake stays valid while host
    // lives.
    WindowHost host(std::move(ops), window);
    const QString text = failureText(host.request(operation));
    // The text must name both the operation and the reason, and the fake must have received no
    // call.
    QVERIFY2(text.contains(operation) && text.contains(says), qPrintable(text));
    QVERIFY(fake->calls.isEmpty());
}

void WindowHostTest::badArguments_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("unknown edge") << "beginResize" << QVariantList{"Up"};
    // Edge names are case sensitive: north is refused, while SouthWest is accepted elsewhere.
    QTest::newRow("edge in lower case") << "beginResize" << QVariantList{"north"};
    QTest::newRow("size not a number") << "setLogicalSize" << QVariantList{"wide", 200};
    QTest::newRow("size infinite") << "setLogicalSize" << QVariantList{qInf(), 200};
    QTest::newRow("position NaN") << "setLogicalPosition" << QVariantList{10, qQNaN()};
    QTest::newRow("missing argument") << "setLogicalMinSize" << QVariantList{110};
    // Yes/no arguments must be booleans: neither the string yes nor the number 1 is accepted.
    QTest::newRow("topmost not yes/no") << "setTopmost" << QVariantList{"yes"};
    QTest::newRow("maximized not yes/no") << "setMaximized" << QVariantList{1};
}

void WindowHostTest::badArguments()
{
    QFETCH(QString, operation);
    QFETCH(QVariantList, args);
    const QString text = failureText(m_host->request(operation, args));
    // Each error starts with the operation name, and argument checking stops the request before
    // the fake is called.
    QVERIFY2(text.startsWith(operation), qPrintable(text));
    QVERIFY(m_ops->calls.isEmpty());
}

void WindowHostTest::resultsArePhysicalPixels()
{
    m_ops->scale = 1.5;
    // The fake records the logical size as given, while the answers below come back in physical
    // pixels at scale 1.5.
    m_host->setLogicalSize(400.5, 510);
    m_host->setLogicalPosition(-10, 33.3);
    QFuture<QPoint> pos = m_host->getOuterPosition();
    QFuture<QSize> size = m_host->getOuterSize();
    QFuture<double> scale = m_host->getScaleFactor();
    QVERIFY(settle(scale));
    QCOMPARE(m_ops->calls.first(), QStringLiteral("setLogicalSize(400.5,510)"));
    // The expected values are the logical ones times 1.5, rounded: 400.5 gives 600.75, so 601; 510
    // gives 765; -10 gives -15; and 33.3 gives 49.95, so 50.
    QCOMPARE(size.result(), QSize(601, 765));
    QCOMPARE(pos.result(), QPoint(-15, 50));
    QCOMPARE(scale.result(), 1.5);
}

void WindowHostTest::noPrimaryMonitorIsNotAFailure()
{
    WarningLog log;
    m_ops->primary.reset();
    // The outer optional says whether winCall succeeded, and the inner one whether a primary
    // monitor exists.
    QFuture<std::optional<std::optional<MonitorInfo>>> answer =
        winCall(m_host.get(), this, [](WindowHost &h) { return h.getPrimaryMonitor(); });
    QVERIFY(settle(answer));
    QVERIFY(answer.result().has_value());   // the call succeeded...
    QVERIFY(!answer.result()->has_value()); // ...with no monitor
    QVERIFY(log.lines().isEmpty());

    // A monitor with a negative x and scale 2.0 comes back unchanged from a direct call.
    m_ops->primary = MonitorInfo{{-1920, 0}, {3840, 2160}, 2.0};
    QFuture<std::optional<MonitorInfo>> direct = m_host->getPrimaryMonitor();
    QVERIFY(settle(direct));
    QCOMPARE(direct.result(), m_ops->primary);
}

void WindowHostTest::requestAnsweredOnceTheSystemIsDone()
{
    // A window manager maximizes in its own time: the request is answered,
    // and the next carried out, only once it is done, so that the next
    // reads the new geometry. A topmost renewal waits its turn as well.
    QPromise<void> windowManager;
    windowManager.start();
    // The fake answers each request with settledAnswer, so while this promise stays open the
    // maximize is not done.
    m_ops->settledAnswer = windowManager.future();
    m_ops->position = QPoint(1500, 56);
    QFuture<void> maximized = m_host->setMaximized(true);
    QFuture<QPoint> position = m_host->getOuterPosition();
    // After 50 ms only the maximize has reached the fake, and the position read is still waiting.
    QTest::qWait(50);
    QCOMPARE(m_ops->calls, QStringList{"setMaximized(true)"});
    QVERIFY(!maximized.isFinished());
    // setTopmostNow returns false while a request is still settling, so a renewal cannot jump the
    // queue.
    QVERIFY(!m_host->setTopmostNow(true));

    // Later requests get an already finished answer before the held answer is released.
    m_ops->settledAnswer = QtFuture::makeReadyFuture();
    windowManager.finish();
    QVERIFY(settle(position));
    QVERIFY(maximized.isFinished());
    QCOMPARE(m_ops->calls, QStringList({"setMaximized(true)", "getOuterPosition"}));
    // The position set before the maximize was 1500,56, so reading 0,0 shows the read ran after
    // the maximize had changed it.
    QCOMPARE(position.result(), QPoint(0, 0));
    QVERIFY(m_host->setTopmostNow(true));
}

void WindowHostTest::winCallWithoutHostRunsNothing()
{
    WarningLog log;
    bool ran = false;
    // With a null host the body never runs, and the returned future is already finished.
    QFuture<void> done = winCall(nullptr, this, [&](WindowHost &h) {
        ran = true;
        return h.beginMove();
    });
    QVERIFY(done.isFinished());
    QFuture<std::optional<QSize>> size = winCall(nullptr, this, [&](WindowHost &h) {
        ran = true;
        return h.getOuterSize();
    });
    QVERIFY(size.isFinished());
    // A body that returns a value gives an empty optional instead, and no warning is logged.
    QVERIFY(!size.result().has_value());
    QVERIFY(!ran);
    QVERIFY(log.lines().isEmpty());
}

void WindowHostTest::winCallFailureWritesOneLineAndTheCallerGoesOn()
{
    WarningLog log;
    QStringList steps;
    QFuture<void> done = winCall(m_host.get(), this, [](WindowHost &h) {
        // setTitle is refused for main, so this future fails.
        return h.request("setTitle").then([](QVariant) {});
    });
    // This step is appended before the failure is handled, which shows the caller is not held up.
    steps << "caller went on";
    QVERIFY(settle(done));
    QVERIFY(!done.isCanceled());
    done.waitForFinished(); // does not throw: the failure went no further
    steps << "after";
    QCOMPARE(steps, QStringList({"caller went on", "after"}));
    QCOMPARE(log.lines().size(), 1);
    // There is exactly one warning, prefixed window op gagal: and naming both the operation and
    // the reason.
    QVERIFY2(log.lines().first().startsWith("window op gagal: "), qPrintable(log.lines().first()));
    QVERIFY(log.lines().first().contains("setTitle"));
    QVERIFY(log.lines().first().contains("not allowed"));
}

void WindowHostTest::winCallBodyStopsAtTheFailingRequest()
{
    WarningLog log;
    m_ops->failing.insert("getOuterPosition");
    QFuture<void> done = winCall(m_host.get(), this, [](WindowHost &h) {
        // andThen runs each step only after the previous one succeeds, so the failing position
        // read stops the chain before setLogicalPosition is issued.
        return andThen(andThen(h.setLogicalSize(400, 510), [&h] { return h.getOuterPosition(); }),
                       [&h](QPoint) { return h.setLogicalPosition(0, 0); });
    });
    QVERIFY(settle(done));
    QTest::qWait(20); // nothing still on its way
    QCOMPARE(m_ops->calls, QStringList({"setLogicalSize(400,510)"}));
    // Only the failed step is reported, with the fake's failure text.
    QCOMPARE(log.lines(), QStringList({"window op gagal: getOuterPosition failed"}));
}

void WindowHostTest::winCallBodyThatThrowsIsContained()
{
    WarningLog log;
    QFuture<void> sync = winCall(m_host.get(), this, [](WindowHost &) -> QFuture<void> {
        // A body that throws before returning any future still gives a finished future and one
        // warning.
        throw std::runtime_error("no window yet");
    });
    QFuture<void> later = winCall(m_host.get(), this, [](WindowHost &h) {
        // A throw inside a continuation is logged once the chain runs, so its line comes after the
        // synchronous one.
        return h.showWindow().then([] { throw std::runtime_error("after show"); });
    });
    QVERIFY(sync.isFinished());
    QVERIFY(settle(later));
    QCOMPARE(log.lines(),
             QStringList({"window op gagal: no window yet", "window op gagal: after show"}));
}

void WindowHostTest::winCallPassesResultsThrough()
{
    QFuture<std::optional<QSize>> size =
        winCall(m_host.get(), this, [](WindowHost &h) { return h.getOuterSize(); });
    QVERIFY(settle(size));
    // On success the fake's size is passed through inside an engaged optional.
    QCOMPARE(size.result(), std::optional<QSize>(QSize(380, 220)));

    // The log starts here, so only the warning from the failure is counted.
    WarningLog log;
    m_ops->failing.insert("getOuterSize");
    size = winCall(m_host.get(), this, [](WindowHost &h) { return h.getOuterSize(); });
    QVERIFY(settle(size));
    // A failing query gives an empty optional and exactly one warning.
    QCOMPARE(size.result(), std::optional<QSize>());
    QCOMPARE(log.lines().size(), 1);
}

QTEST_GUILESS_MAIN(WindowHostTest)
#include "tst_windowhost.moc"
