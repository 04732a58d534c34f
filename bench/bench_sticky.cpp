// What one sticky renewal costs the program: CPU time and heap allocations on
// the UI thread for the renewal itself, frames drawn, exposes and focus
// changes around it, with the real view in the real window under a window
// manager. Run under the virtual desktop:
//   scripts/with-desktop build/dev/bench/bench_sticky
#include "app/Assembly.h"
#include "bench/Stretch.h"
#include "prefs/PreferenceStore.h"
#include "shell/AppIdentity.h"
#include "timer/Clock.h"
#include "timer/CuePlayer.h"
#include "view/Overlay.h"
#include "view/window/WindowActions.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::shell;
using namespace quelvaro::timer;
using namespace quelvaro::view;

// Heap allocations of this thread (the UI thread), counted at the source:
// every malloc, calloc and realloc of the process goes through these, from
// this program and from Qt, the C++ runtime and the X libraries alike.
// glibc's names, reserved ones, as are its headers' parameter names, not repeated here:
// NOLINTBEGIN(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);
}

namespace {
thread_local long long allocations = 0;
thread_local long long liveBytes = 0;
} // namespace

extern "C" void *malloc(std::size_t size)
{
    void *p = __libc_malloc(size);
    ++allocations;
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

extern "C" void *calloc(std::size_t count, std::size_t size)
{
    void *p = __libc_calloc(count, size);
    ++allocations;
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

extern "C" void *realloc(void *old, std::size_t size)
{
    liveBytes -= static_cast<long long>(malloc_usable_size(old));
    void *p = __libc_realloc(old, size);
    ++allocations;
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

extern "C" void free(void *p)
{
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    __libc_free(p);
}
// NOLINTEND(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)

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
    // The user's settings are read, never written; sticky mode is switched on below.
    IniPreferenceStore store(
        IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
    SystemClock clock;
    SilentCuePlayer cues;
    app::Assembly assembly({clock, cues, store});
    if (!assembly.start(Overlay::startPage())) {
        std::fprintf(stderr, "%s\n", qPrintable(assembly.error()));
        return 1;
    }
    QQuickWindow *window = assembly.window();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    StickyMode &sticky = assembly.overlay().window()->sticky();
    sticky.apply(true);
    QTest::qWait(1500); // the entry animation ends; the idle face is still

    bench::FrameCount frameCount(window);
    int &frames = frameCount.frames;
    int focusChanges = 0;
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&] { ++focusChanges; });
    EventCount events;
    window->installEventFilter(&events);
    const bool activeBefore = window->isActive();

    // Warm up: the first request looks the window manager's atoms up.
    for (int i = 0; i < 20; ++i) {
        sticky.renew();
        QCoreApplication::processEvents();
    }
    QTest::qWait(200);

    frames = focusChanges = events.exposes = events.updates = 0;
    long long allocs = 0;
    long long retained = 0;
    double cpu = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < Renewals; ++i) {
        const long long allocs0 = allocations;
        const long long live0 = liveBytes;
        const double t0 = threadCpuUs();
        sticky.renew();
        cpu += threadCpuUs() - t0;
        allocs += allocations - allocs0;
        retained += liveBytes - live0;
        // Between renewals the program handles its events as usual.
        QCoreApplication::processEvents();
    }
    // What the window manager and the server send back arrives a moment later.
    QTest::qWait(500);

    std::printf("renewals:              %d in %.0f ms\n", Renewals, double(wall.elapsed()));
    std::printf("UI-thread CPU/renewal: %.1f us (%.3f ms/s at one per 1500 ms)\n", cpu / Renewals,
                cpu / Renewals / 1500.0);
    std::printf(
        "heap allocations:      %.1f per renewal (malloc, calloc, realloc), net %lld bytes\n",
        double(allocs) / Renewals, retained);
    std::printf("frames drawn:          %d\n", frames);
    std::printf("exposes / repaints:    %d / %d\n", events.exposes, events.updates);
    std::printf("focus changes:         %d (window active before %d, after %d)\n", focusChanges,
                activeBefore, window->isActive());
    return 0;
}
