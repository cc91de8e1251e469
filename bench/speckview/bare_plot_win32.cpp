// The bare loop on Win32: a window like the viewer's, points set back to back
// through one device context with no message taken in between.
#include <windows.h>

#include <chrono>

#include "bench/speckview/bare_plot.h"
#include "generators/generators.h"

// Closing the window ends the final message loop in main: WM_DESTROY posts the quit message that
// makes GetMessageA return 0. Other messages get the system's default handling.
static LRESULT CALLBACK bare_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Lets the window take the messages of its set-up for a while.
static void pump_messages(DWORD milliseconds)
{
    // The unsigned subtraction below stays right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 32 milliseconds.
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Gives up the processor between polls, since PeekMessageA returns at once when the queue
        // is empty.
        Sleep(10);
    }
}

int main(int argc, char** argv)
{
    uint32_t points, width, height;
    if (!read_bare_arguments(argc, argv, &points, &width, &height))
        return 2;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HBRUSH background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = bare_window_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = background;
    window_class.lpszClassName = "speckview_bare_class";
    RegisterClassExA(&window_class);
    HWND window = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, "speckview_bare_class", "speckview bare loop",
                                  WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr, instance, nullptr);
    // The menu takes height from the client area, so it is attached before the sizing loop
    // measures that area.
    SetMenu(window, LoadMenuA(instance, MAKEINTRESOURCEA(600)));
    ShowWindow(window, SW_SHOWNORMAL);
    pump_messages(300);

    // Grow the outer size until the client area is the one asked for.
    for (int i = 0; i < 5; ++i) {
        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        if (client.right == static_cast<LONG>(width) && client.bottom == static_cast<LONG>(height))
            break;
        // Adds the missing client size to the outer size: an outer width of 616 around a client
        // width of 600, with 800 wanted, becomes 816. The two flags make the call ignore the
        // position and the null z-order argument.
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + static_cast<int>(width) - client.right,
                     outer.bottom - outer.top + static_cast<int>(height) - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
        // The window handles its resize messages here, before the next pass measures it again or
        // the clock starts.
        pump_messages(300);
    }
    HDC context = GetDC(window);
    // Empties GDI's batch, so that drawing left from the set-up is not charged to the timed loop.
    GdiFlush();

    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < points; ++i) {
        // Drawn in a statement of its own because C++ leaves the order of argument evaluation
        // open; x must come from the generator before y.
        const uint32_t x = tesk_nrandom(width);
        SetPixel(context, static_cast<int>(x), static_cast<int>(tesk_nrandom(height)), RGB(0, 0, 0));
    }
    // Calls still waiting in GDI's batch belong to the measured work, so they are flushed before
    // the clock is read.
    GdiFlush();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    report_bare_plot(points, took.count());

    MSG message;
    // GetMessageA gives 0 for the quit message and -1 on an error; the comparison with 0 ends the
    // loop on both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    ReleaseDC(window, context);
    return 0;
}
