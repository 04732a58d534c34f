// A plain Windows program for the Wine tests: one topmost window at the
// place the command line names (x y width height), shown without taking the
// focus, until it is closed; what a slide show that puts itself on top is to
// Windows. It prints "above" or "below" on its standard output whenever the
// program's main window ("Quelvaro") comes to lie above or below it in the
// system's z-order, which Wine keeps apart from the X server's stacking.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

HWND self = nullptr;
const char *said = "";

// Which of the two comes first from the top of the z-order.
void report()
{
    const char *now = "";
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t title[16] = {};
        if (w == self) {
            now = "below";
            break;
        }
        // The program's own window: not its tooltips or its pulse layer,
        // which it owns or marks as tool windows.
        if (IsWindowVisible(w) && !GetWindow(w, GW_OWNER) &&
            !(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) &&
            GetWindowTextW(w, title, 16) > 0 && wcscmp(title, L"Quelvaro") == 0) {
            now = "above";
            break;
        }
    }
    if (strcmp(now, said) != 0) {
        said = now;
        std::printf("%s\n", now);
        std::fflush(stdout);
    }
}

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        report();
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 5)
        return 2;
    const int x = _wtoi(argv[1]), y = _wtoi(argv[2]), w = _wtoi(argv[3]), h = _wtoi(argv[4]);
    WNDCLASSW cls{};
    cls.lpfnWndProc = proc;
    cls.hInstance = instance;
    cls.hbrBackground = CreateSolidBrush(RGB(0, 139, 139));
    cls.lpszClassName = L"QuelvaroTestTopmost";
    RegisterClassW(&cls);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_APPWINDOW, cls.lpszClassName, L"Topmost",
                                  WS_POPUP, x, y, w, h, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    self = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    report();
    SetTimer(window, 1, 50, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
