// What one sticky renewal costs the program: CPU time on the UI thread from
// the request to the host's answer, heap allocations, frames drawn, exposes
// and focus changes, with the real view in the real window under a window
// manager. Run under the virtual desktop:
//   scripts/with-desktop build/dev/bench/bench_sticky
#include "AppIdentity.h"
#include "Clock.h"
#include "CuePlayer.h"
#include "Overlay.h"
#include "PreferenceStore.h"
#include "Shell.h"
#include "WindowHost.h"
#include "window/WindowActions.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;

// Heap allocations of this thread (the UI thread), counted at the source.
namespace {
thread_local long long allocations = 0;
thread_local long long liveBytes = 0;
} // namespace

void *operator new(std::size_t size)
{
    ++allocations;
    liveBytes += static_cast<long long>(size);
    auto *p = static_cast<std::size_t *>(std::malloc(size + sizeof(std::max_align_t)));
    if (!p)
        throw std::bad_alloc();
    *p = size;
    return reinterpret_cast<char *>(p) + sizeof(std::max_align_t);
}

void operator delete(void *p) noexcept
{
    if (!p)
        return;
    auto *base = reinterpret_cast<std::size_t *>(static_cast<char *>(p) - sizeof(std::max_align_t));
    liveBytes -= static_cast<long long>(*base);
    std::free(base);
}

void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

constexpr int Renewals = 2000;

double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Counts what a renewal must not cause: exposes and repaint requests.
class EventCount : public QObject
{
public:
    int exposes = 0;
    int updates = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        exposes += event->type() == QEvent::Expose;
        updates += event->type() == QEvent::UpdateRequest;
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    shell::prepareProcess();
    QGuiApplication app(argc, argv);
    std::unique_ptr<QQuickWindow> window = shell::createMainWindow();
    WindowHost host(*window);
    // The user's settings are read, never written; sticky mode is switched on below.
    IniPreferenceStore store(
        IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
    SystemClock clock;
    SilentCuePlayer cues;
    Overlay overlay({&host, clock, cues, store});
    QQmlEngine engine;
    shell::LoadedView view =
        shell::loadView(engine, *window, Overlay::startPage(),
                        {{QStringLiteral("overlay"), QVariant::fromValue(&overlay)}});
    if (!view.root) {
        std::fprintf(stderr, "%s\n", qPrintable(view.error));
        return 1;
    }
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    StickyMode &sticky = overlay.window()->sticky();
    sticky.apply(true);
    QTest::qWait(1500); // the entry animation ends; the idle face is still

    int frames = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    int focusChanges = 0;
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&] { ++focusChanges; });
    EventCount events;
    window->installEventFilter(&events);
    const bool activeBefore = window->isActive();

    // Warm up: the first request looks the window manager's atoms up.
    for (int i = 0; i < 20; ++i) {
        QFuture<void> done = sticky.renew();
        while (!done.isFinished())
            QCoreApplication::processEvents();
    }
    QTest::qWait(200);

    frames = focusChanges = events.exposes = events.updates = 0;
    const long long allocs0 = allocations;
    const long long live0 = liveBytes;
    double cpu = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < Renewals; ++i) {
        const double t0 = threadCpuUs();
        QFuture<void> done = sticky.renew();
        while (!done.isFinished())
            QCoreApplication::processEvents();
        cpu += threadCpuUs() - t0;
    }
    const long long allocs = allocations - allocs0;
    const long long retained = liveBytes - live0;
    // What the window manager and the server send back arrives a moment later.
    QTest::qWait(500);

    std::printf("renewals:              %d in %.0f ms\n", Renewals, double(wall.elapsed()));
    std::printf("UI-thread CPU/renewal: %.1f us (%.3f ms/s at one per 1500 ms)\n", cpu / Renewals,
                cpu / Renewals / 1500.0);
    std::printf("heap allocations:      %.1f per renewal, %lld bytes still held after all\n",
                double(allocs) / Renewals, retained);
    std::printf("frames drawn:          %d\n", frames);
    std::printf("exposes / repaints:    %d / %d\n", events.exposes, events.updates);
    std::printf("focus changes:         %d (window active before %d, after %d)\n", focusChanges,
                activeBefore, window->isActive());
    view.root.reset();
    return 0;
}
