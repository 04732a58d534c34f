// The Windows native layer on its own, without Qt: cross-compiled with
// mingw-w64 and run under Wine by run-win32-tests.sh.
#include "shell/platform/win/NativeWindow.h"
#include "tests/shell/platform/win/WinCheck.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace quelvaro::shell::win32;
using namespace quelvaro::wincheck;

namespace {

// The shell's notification state the test windows see, in place of the real one.
int givenNotificationState = QUNS_ACCEPTS_NOTIFICATIONS;
int pressesSeen = 0;

LRESULT CALLBACK bandProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEACTIVATE) {
        const LRESULT answer = mouseActivation(givenNotificationState);
        return answer ? answer : DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_LBUTTONDOWN)
        ++pressesSeen;
    if (msg == WM_NCHITTEST) {
        const LRESULT hit = bandHitTest(hwnd, lParam);
        return hit == HTCLIENT || hit == HTNOWHERE ? DefWindowProcW(hwnd, msg, wParam, lParam)
                                                   : hit;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const wchar_t *windowClass()
{
    static const wchar_t *name = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = bandProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuelvaroNativeTest";
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        RegisterClassW(&wc);
        return L"QuelvaroNativeTest";
    }();
    return name;
}

void pump()
{
    MSG msg;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

HWND makeWindow(bool topmost, int x = 100, int y = 100, int w = 300, int h = 200,
                bool visible = true)
{
    HWND hwnd = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, windowClass(), L"test",
                                WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, w, h, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    pump();
    return hwnd;
}

// Whether `upper` is above `lower` in the z-order.
bool isAbove(HWND upper, HWND lower)
{
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper)
            return true;
    return false;
}

bool isTopmost(HWND hwnd)
{
    return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void renewingPutsUsAboveALaterTopmostWindow()
{
    HWND ours = makeWindow(true);
    HWND slideShow = makeWindow(true, 0, 0, 800, 600);
    SetForegroundWindow(slideShow);
    pump();
    CHECK(isAbove(slideShow, ours));
    CHECK(isTopmost(ours));

    // Already topmost: the request still lifts it above the later one.
    CHECK(renewTopmost(ours));
    pump();
    CHECK(isAbove(ours, slideShow));
    CHECK(isTopmost(ours));
    // Without taking the foreground from the slide show.
    CHECK(GetForegroundWindow() == slideShow);

    // And again after the slide show lifts itself once more.
    SetWindowPos(slideShow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pump();
    CHECK(isAbove(slideShow, ours));
    CHECK(renewTopmost(ours));
    pump();
    CHECK(isAbove(ours, slideShow));

    DestroyWindow(slideShow);
    DestroyWindow(ours);
}

// The pulse layer is a window the program's window owns, shown above it.
// A renewal lifts the two together: the layer never ends up beneath.
void renewingKeepsTheOwnedLayerAbove()
{
    HWND ours = makeWindow(true);
    HWND layer = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
                                 windowClass(), L"layer", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                 ours, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetLayeredWindowAttributes(layer, 0, 255, LWA_ALPHA);
    pump();
    CHECK(isAbove(layer, ours));
    HWND slideShow = makeWindow(true, 0, 0, 800, 600);
    SetForegroundWindow(slideShow);
    pump();
    CHECK(isAbove(slideShow, layer));

    for (int i = 0; i < 3; ++i) {
        CHECK(renewTopmost(ours));
        pump();
        CHECK(isAbove(ours, slideShow));
        CHECK(isAbove(layer, ours));
        SetWindowPos(slideShow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        pump();
    }

    DestroyWindow(slideShow);
    DestroyWindow(layer);
    DestroyWindow(ours);
}

// The view's sticky timer as the program runs it: a renewal every 1500 ms.
HWND renewed = nullptr;
int renewals = 0;
void CALLBACK renewTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++renewals;
    renewTopmost(renewed);
}

// Pumps until `done` holds, at most `ms` milliseconds.
template <typename Done> bool pumpUntil(Done done, DWORD ms)
{
    const ULONGLONG until = GetTickCount64() + ms;
    MSG msg;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(until - now), QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

void renewalsOnATimerBeatALaterTopmostWindow()
{
    HWND ours = makeWindow(true);
    renewed = ours;
    renewals = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1500, renewTick);
    CHECK(timer != 0);

    // A slide show made topmost after ours, in front and focused.
    HWND slideShow = makeWindow(true, 0, 0, 800, 600);
    SetForegroundWindow(slideShow);
    pump();
    CHECK(isAbove(slideShow, ours));
    const int before = renewals;

    // The next renewal, at most one period later, puts ours back on top,
    // and the slide show keeps the focus.
    CHECK(pumpUntil([&] { return renewals > before; }, 3 * 1500));
    pump();
    CHECK_EQ(renewals, before + 1);
    CHECK(isAbove(ours, slideShow));
    CHECK(GetForegroundWindow() == slideShow);

    // Switched off: out of the band, and the slide show stays on top.
    KillTimer(nullptr, timer);
    CHECK(leaveTopmost(ours));
    SetWindowPos(slideShow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pumpUntil([] { return false; }, 1600);
    CHECK(isAbove(slideShow, ours));
    CHECK(!isTopmost(ours));

    DestroyWindow(slideShow);
    DestroyWindow(ours);
}

void leavingTopmostClearsTheFlag()
{
    HWND ours = makeWindow(true);
    HWND other = makeWindow(true);
    CHECK(renewTopmost(ours));
    CHECK(leaveTopmost(ours));
    pump();
    CHECK(!isTopmost(ours));
    CHECK(isAbove(other, ours));
    // Back in when asked.
    CHECK(renewTopmost(ours));
    pump();
    CHECK(isTopmost(ours));
    CHECK(isAbove(ours, other));
    DestroyWindow(other);
    DestroyWindow(ours);
}

void geometryInPhysicalPixels()
{
    HWND ours = makeWindow(true, 120, 80, 380, 220);
    Bounds b;
    CHECK(outerBounds(ours, b));
    CHECK_EQ(b.x, 120);
    CHECK_EQ(b.y, 80);
    CHECK_EQ(b.width, 380);
    CHECK_EQ(b.height, 220);

    CHECK(moveTo(ours, -40, 300));
    CHECK(resizeTo(ours, 400, 510));
    CHECK(outerBounds(ours, b));
    CHECK_EQ(b.x, -40);
    CHECK_EQ(b.y, 300);
    CHECK_EQ(b.width, 400);
    CHECK_EQ(b.height, 510);

    // Wine runs at 96 DPI unless told otherwise.
    CHECK(scaleFactor(ours) == 1.0);
    CHECK(!outerBounds(nullptr, b));
    DestroyWindow(ours);
}

void primaryMonitorOfTheDesktop()
{
    Monitor m;
    CHECK(primaryMonitor(m));
    CHECK_EQ(m.bounds.x, 0);
    CHECK_EQ(m.bounds.y, 0);
    CHECK_EQ(m.bounds.width, GetSystemMetrics(SM_CXSCREEN));
    CHECK_EQ(m.bounds.height, GetSystemMetrics(SM_CYSCREEN));
    CHECK(m.bounds.width > 0 && m.bounds.height > 0);
    CHECK(m.scaleFactor == 1.0);
}

void bandHitTable()
{
    const RECT w{100, 200, 480, 420}; // 380 x 220 at (100, 200)
    const Frame f{8, 6};
    struct Row
    {
        const char *name;
        POINT p;
        bool maximized;
        LRESULT hit;
    } rows[] = {
        {"middle", {290, 310}, false, HTCLIENT},
        {"left", {100, 310}, false, HTLEFT},
        {"left inner limit", {107, 310}, false, HTLEFT},
        {"past the left band", {108, 310}, false, HTCLIENT},
        {"right", {479, 310}, false, HTRIGHT},
        {"right inner limit", {472, 310}, false, HTRIGHT},
        {"past the right band", {471, 310}, false, HTCLIENT},
        {"top", {290, 205}, false, HTTOP},
        {"past the top band", {290, 206}, false, HTCLIENT},
        {"bottom", {290, 414}, false, HTBOTTOM},
        {"top-left", {101, 201}, false, HTTOPLEFT},
        {"top-right under the window buttons", {476, 202}, false, HTTOPRIGHT},
        {"bottom-left", {100, 419}, false, HTBOTTOMLEFT},
        {"bottom-right", {479, 419}, false, HTBOTTOMRIGHT},
        {"outside", {99, 310}, false, HTNOWHERE},
        {"outside below", {290, 420}, false, HTNOWHERE},
        {"maximized edge", {100, 310}, true, HTCLIENT},
        {"maximized corner", {479, 419}, true, HTCLIENT},
    };
    for (const Row &row : rows) {
        const LRESULT hit = bandHitTest(w, row.p, f, row.maximized);
        ++checks;
        if (hit != row.hit) {
            ++failures;
            std::printf("FAIL bandHitTable %s: %ld != %ld\n", row.name, long(hit), long(row.hit));
        }
    }
}

void bandOnARealWindow()
{
    HWND ours = makeWindow(true, 200, 150, 380, 220);
    const Frame f = sizingFrame(ours);
    // The system's sizing frame at 96 DPI is a few pixels, never nothing.
    CHECK(f.x >= 2 && f.x <= 16);
    CHECK(f.y >= 2 && f.y <= 16);
    auto hit = [&](int x, int y) { return SendMessageW(ours, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    CHECK_EQ(hit(200, 260), HTLEFT);
    CHECK_EQ(hit(200 + f.x - 1, 260), HTLEFT);
    CHECK_EQ(hit(200 + f.x, 260), HTCLIENT);
    CHECK_EQ(hit(579, 150), HTTOPRIGHT);
    CHECK_EQ(hit(390, 369), HTBOTTOM);
    CHECK_EQ(hit(390, 260), HTCLIENT);
    // Follows the size.
    CHECK(resizeTo(ours, 500, 300));
    CHECK_EQ(hit(699, 260), HTRIGHT);

    // A real press on the right band runs the system's resize. The input
    // comes from another thread: the resize loop runs inside our dispatch.
    SetCursorPos(698, 260);
    pump();
    std::thread hand([] {
        auto send = [](DWORD flags) {
            INPUT in{};
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = flags;
            SendInput(1, &in, sizeof in);
            Sleep(60);
        };
        send(MOUSEEVENTF_LEFTDOWN);
        // Absolute steps: relative ones are subject to pointer acceleration.
        for (int step = 1; step <= 4; ++step) {
            SetCursorPos(698 + 10 * step, 260);
            Sleep(60);
        }
        send(MOUSEEVENTF_LEFTUP);
    });
    for (int round = 0; round < 20; ++round)
        pump();
    hand.join();
    Bounds resized{};
    for (int wait = 0; wait < 20 && outerBounds(ours, resized) && resized.width == 500; ++wait)
        pump();
    CHECK_EQ(resized.width, 540);
    CHECK_EQ(resized.height, 300);
    CHECK(resizeTo(ours, 500, 300));
    // Off while maximized: the maximized state as Windows reports it.
    SetWindowLongW(ours, GWL_STYLE,
                   GetWindowLongW(ours, GWL_STYLE) | WS_MAXIMIZEBOX | WS_THICKFRAME);
    ShowWindow(ours, SW_MAXIMIZE);
    Bounds b{};
    // The window manager maximizes in its own time.
    for (int wait = 0; wait < 40 && !(IsZoomed(ours) && outerBounds(ours, b) && b.width > 1000);
         ++wait)
        pump();
    if (IsZoomed(ours)) {
        // Asked directly: the test window's default handling has a frame of its own now.
        CHECK_EQ(bandHitTest(ours, MAKELPARAM(b.x + 1, b.y + b.height / 2)), HTCLIENT);
        CHECK_EQ(bandHitTest(ours, MAKELPARAM(b.x + b.width - 1, b.y + b.height - 1)), HTCLIENT);
    } else {
        std::printf(
            "note: the window manager did not maximize; maximized band left to the table\n");
    }
    DestroyWindow(ours);
}

// A second process that holds the foreground, as another application would.
struct FrontApp
{
    PROCESS_INFORMATION process{};
    HANDLE ready = nullptr;
    HANDLE done = nullptr;

    bool start()
    {
        ready = CreateEventW(nullptr, TRUE, FALSE, L"QuelvaroFrontReady");
        done = CreateEventW(nullptr, TRUE, FALSE, L"QuelvaroFrontDone");
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring cmd = L"\"" + std::wstring(path) + L"\" --front";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &process))
            return false;
        return WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0;
    }
    ~FrontApp()
    {
        if (done)
            SetEvent(done);
        if (process.hProcess) {
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        if (ready)
            CloseHandle(ready);
        if (done)
            CloseHandle(done);
    }
};

int runFrontApp()
{
    HWND front = makeWindow(false, 500, 400, 300, 200);
    SetForegroundWindow(front);
    pump();
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"QuelvaroFrontReady");
    HANDLE done = OpenEventW(SYNCHRONIZE, FALSE, L"QuelvaroFrontDone");
    if (!ready || !done)
        return 2;
    SetEvent(ready);
    while (WaitForSingleObject(done, 10) == WAIT_TIMEOUT)
        pump();
    DestroyWindow(front);
    return 0;
}

void foregroundWhileAnotherApplicationIsInFront()
{
    HWND ours = makeWindow(true, 100, 100, 380, 220);
    HWND hidden = makeWindow(true, 100, 100, 380, 220, false);
    HWND minimized = makeWindow(true, 100, 100, 380, 220);
    ShowWindow(minimized, SW_MINIMIZE);
    pump();

    FrontApp app;
    CHECK(app.start());
    pump();
    HWND front = GetForegroundWindow();
    DWORD frontProcess = 0;
    GetWindowThreadProcessId(front, &frontProcess);
    CHECK(frontProcess == app.process.dwProcessId);

    // Hidden and minimized windows are left alone.
    CHECK(bringToForeground(hidden) == Foreground::NotShown);
    CHECK(bringToForeground(minimized) == Foreground::NotShown);
    CHECK(GetForegroundWindow() == front);
    CHECK(IsIconic(minimized));

    // Real Windows refuses the foreground to a process the user is not
    // using and flashes its taskbar button; Wine grants it. Either answer is
    // the system's, and the window must be as the answer says.
    const Foreground answer = bringToForeground(ours);
    CHECK(answer == Foreground::Taken || answer == Foreground::Flashed);
    pump();
    if (answer == Foreground::Taken) {
        CHECK(GetForegroundWindow() == ours);
        CHECK(GetFocus() == ours);
        // Already in front: nothing to do, and still taken.
        CHECK(bringToForeground(ours) == Foreground::Taken);
    } else {
        CHECK(GetForegroundWindow() == front);
    }

    DestroyWindow(minimized);
    DestroyWindow(hidden);
    DestroyWindow(ours);
}

// These checks run under Wine, which drops a layered window's opacity-only
// updates: the layer must not be used there.
void pressKeepsFocusAwayTable()
{
    CHECK(!pressKeepsFocusAway(QUNS_NOT_PRESENT));
    CHECK(pressKeepsFocusAway(QUNS_BUSY));
    CHECK(pressKeepsFocusAway(QUNS_RUNNING_D3D_FULL_SCREEN));
    CHECK(pressKeepsFocusAway(QUNS_PRESENTATION_MODE));
    CHECK(!pressKeepsFocusAway(QUNS_ACCEPTS_NOTIFICATIONS));
    CHECK(!pressKeepsFocusAway(QUNS_QUIET_TIME));
    CHECK(!pressKeepsFocusAway(QUNS_APP));
    CHECK_EQ(mouseActivation(QUNS_PRESENTATION_MODE), LRESULT(MA_NOACTIVATE));
    CHECK_EQ(mouseActivation(QUNS_ACCEPTS_NOTIFICATIONS), LRESULT(0));
    // The real query answers something it knows.
    const int state = userNotificationState();
    CHECK(state >= QUNS_NOT_PRESENT && state <= QUNS_APP);
}

// A real click, from another thread as a hand's would be.
void clickAt(int x, int y)
{
    SetCursorPos(x, y);
    pump();
    std::thread hand([] {
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, in, sizeof(INPUT));
    });
    for (int round = 0; round < 6; ++round)
        pump();
    hand.join();
    pump();
}

void pressDuringAPresentationLeavesTheForeground()
{
    HWND show = makeWindow(false, 0, 0, 800, 600);
    HWND ours = makeWindow(true, 820, 100, 380, 220);
    SetForegroundWindow(show);
    pump();
    CHECK(GetForegroundWindow() == show);

    givenNotificationState = QUNS_PRESENTATION_MODE;
    pressesSeen = 0;
    clickAt(1000, 200);
    CHECK_EQ(pressesSeen, 1);
    CHECK(GetForegroundWindow() == show);

    // Outside a presentation the press takes the foreground, as before.
    givenNotificationState = QUNS_ACCEPTS_NOTIFICATIONS;
    clickAt(1000, 200);
    CHECK_EQ(pressesSeen, 2);
    CHECK(GetForegroundWindow() == ours);
    DestroyWindow(ours);
    DestroyWindow(show);
}

void opacityOnlyUpdatesUnderWine()
{
    CHECK(!composesOpacityOnlyUpdates());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--front") == 0)
        return runFrontApp();
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    renewingPutsUsAboveALaterTopmostWindow();
    renewingKeepsTheOwnedLayerAbove();
    renewalsOnATimerBeatALaterTopmostWindow();
    leavingTopmostClearsTheFlag();
    geometryInPhysicalPixels();
    primaryMonitorOfTheDesktop();
    bandHitTable();
    bandOnARealWindow();
    foregroundWhileAnotherApplicationIsInFront();
    opacityOnlyUpdatesUnderWine();
    pressKeepsFocusAwayTable();
    pressDuringAPresentationLeavesTheForeground();

    return quelvaro::wincheck::summary();
}
