// The viewer on Win32: its window class, window and menu, the polling loop
// and the window procedure, which hands every message that matters to the
// portable window rules.
#include <windows.h>

#include "speckview/viewer.h"

namespace {

constexpr int outer_width = 600;
constexpr int outer_height = 400;
constexpr WORD menu_resource = 600;

// Carries a pass's effects out through the one device context of the run.
class gdi_surface final : public viewer_surface {
public:
    gdi_surface(HWND window, HDC context, HBRUSH background, const RECT* client)
        : window_(window), context_(context), background_(background), client_(client)
    {}
    void clear() override { FillRect(context_, client_, background_); }
    void set_title(const char* text) override { SetWindowTextA(window_, text); }
    void set_pixel(uint32_t x, uint32_t y) override
    {
        SetPixel(context_, static_cast<int>(x), static_cast<int>(y), RGB(0, 0, 0));
    }

private:
    HWND window_;
    HDC context_;
    HBRUSH background_;
    const RECT* client_;
};

}  // namespace

LRESULT CALLBACK viewer_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND: on_command(static_cast<uint32_t>(wparam)); break;
    case WM_SIZE: on_size_change(); break;
    case WM_DESTROY: PostQuitMessage(on_destroy()); return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// The results of the window services are not tested: a viewer that could
// not set itself up has nothing better to do than to go on.
static uint32_t viewer_main()
{
    title_text[0] = '\0';
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    HCURSOR cursor = LoadCursorA(nullptr, IDC_ARROW);
    HBRUSH background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = viewer_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = icon;
    window_class.hIconSm = icon;
    window_class.hCursor = cursor;
    window_class.hbrBackground = background;
    window_class.lpszClassName = "speckview_class";
    RegisterClassExA(&window_class);

    // The outer rectangle is centred; on a screen smaller than the window
    // it starts off the screen.
    const int x = static_cast<int>(static_cast<unsigned>(GetSystemMetrics(SM_CXSCREEN)) / 2) - outer_width / 2;
    const int y = static_cast<int>(static_cast<unsigned>(GetSystemMetrics(SM_CYSCREEN)) / 2) - outer_height / 2;
    HWND window = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, "speckview_class", "speckview", WS_OVERLAPPEDWINDOW, x, y,
                                  outer_width, outer_height, nullptr, nullptr, instance, nullptr);
    SetMenu(window, LoadMenuA(instance, MAKEINTRESOURCEA(menu_resource)));
    ShowWindow(window, SW_SHOWNORMAL);
    HDC context = GetDC(window);

    RECT client{};
    gdi_surface surface(window, context, background, &client);
    MSG message{};
    // Never waits: each pass serves at most one message and plots at most
    // one point, so the plotting rate is the pass rate.
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        GetClientRect(window, &client);
        viewer_pass(surface, client.right, client.bottom);
    }
    ReleaseDC(window, context);
    return static_cast<uint32_t>(message.wParam);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ExitProcess(viewer_main());
}
