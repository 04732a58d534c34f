// A plain Windows program for the Wine tests: one topmost window at the
// place the command line names (x y width height), shown without taking the
// focus, until it is closed. What a slide show that puts itself on top
// looks like to the window manager of Windows.
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
