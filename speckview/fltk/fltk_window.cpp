#include "speckview/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>

#include "speckview/viewer.h"

bool quit_posted = false;
int32_t quit_code = 0;

namespace {

constexpr int outer_width = 600;
constexpr int outer_height = 400;
constexpr int menu_height = 25;
bool minimised = false;

// White wherever the window system asks for a repaint: points there are gone.
class client_window : public Fl_Window {
public:
    client_window(int x, int y, int w, int h) : Fl_Window(x, y, w, h) {}
    void draw() override
    {
        fl_color(FL_WHITE);
        fl_rectf(0, 0, w(), h());
    }
};

class top_window : public Fl_Window {
public:
    top_window(int w, int h, const char* title) : Fl_Window(w, h, title) {}
    void resize(int x, int y, int w, int h) override
    {
        const bool resized = w != this->w() || h != this->h();
        Fl_Window::resize(x, y, w, h);
        if (resized)
            on_size_change();
    }
    int handle(int event) override
    {
        // Unmapped while shown: minimised; mapped again: restored.
        if (event == FL_HIDE || event == FL_SHOW) {
            minimised = event == FL_HIDE;
            on_size_change();
        }
        return Fl_Window::handle(event);
    }
};

// A key press placed at the head of the event queue, taken next as if the
// user had pressed the key in that window.
void put_back_key(Fl_Window* window, KeySym key)
{
    XEvent event{};
    XKeyEvent& press = event.xkey;
    press.type = KeyPress;
    press.display = fl_display;
    press.window = fl_xid(window);
    press.root = RootWindow(fl_display, fl_screen);
    press.time = CurrentTime;
    press.keycode = XKeysymToKeycode(fl_display, key);
    press.same_screen = True;
    XPutBackEvent(fl_display, &event);
}

// Alt+S opens "&Select" with its first item highlighted, so that Return
// chooses it, as the keyboard path of a Win32 menu bar does. FLTK opens it
// with none; the Down that it takes first highlights the first item.
class menu_bar : public Fl_Menu_Bar {
public:
    menu_bar(int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h) {}
    int handle(int event) override
    {
        if (event == FL_SHORTCUT && visible_r()) {
            const Fl_Menu_Item* item = menu()->find_shortcut(nullptr, true);
            if (item != nullptr && item->submenu())
                put_back_key(window(), XK_Down);
        }
        return Fl_Menu_Bar::handle(event);
    }
};

void menu_chosen(Fl_Widget*, void* command)
{
    on_command(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command)));
}

// The quit request is posted for the loop to find. A popup that holds FLTK
// in a loop of its own is dismissed first, so that its loop returns to the
// viewer's: a menu (which holds the grab, on a window that is never mapped)
// on an Escape sent through the viewer's window, an alert (a modal window)
// once it is hidden. The window itself goes with the program.
void close_viewer(Fl_Window* top)
{
    if (Fl::grab() != nullptr)
        put_back_key(top, XK_Escape);
    else if (Fl_Window* alert = Fl::modal())
        alert->hide();
    quit_code = on_destroy();
    quit_posted = true;
}

// Every close request for the window ends the run, whatever is open. FLTK
// itself drops one that comes while a menu or a modal window is up, so the
// request is taken from the X events before FLTK sees it.
int take_close_request(void* event, void* top)
{
    static const Atom protocols = XInternAtom(fl_display, "WM_PROTOCOLS", False);
    static const Atom delete_window = XInternAtom(fl_display, "WM_DELETE_WINDOW", False);
    const XEvent& x = *static_cast<const XEvent*>(event);
    auto* window = static_cast<Fl_Window*>(top);
    if (x.type != ClientMessage || x.xclient.message_type != protocols ||
        static_cast<Atom>(x.xclient.data.l[0]) != delete_window || !window->shown() ||
        x.xclient.window != fl_xid(window))
        return 0;
    close_viewer(window);
    return 1;
}

// FLTK calls the window's callback for Escape too, which is no way to close
// this window; close requests never reach it.
void window_callback(Fl_Widget*, void*) {}

// "&Select" and one item per generator with a viewer command id, in the
// table's order, each item's text the generator's display name.
Fl_Menu_Item menu_items[generator_count + 3];

void build_menu()
{
    int n = 0;
    menu_items[n++] = {"&Select", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0};
    for (const generator_row& row : generator_table)
        if (row.viewer_command_id != 0)
            menu_items[n++] = {
                row.name, 0, menu_chosen, reinterpret_cast<void*>(uintptr_t{row.viewer_command_id}), 0, 0, 0, 0, 0};
    menu_items[n++] = {};
    menu_items[n] = {};
}

struct frame_extents {
    long left = 0, right = 0, top = 0, bottom = 0;
};

// What the window manager adds around the window, once it has framed it.
bool read_frame_extents(Fl_Window* window, frame_extents* extents)
{
    static const Atom name = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, fl_xid(window), name, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) != Success)
        return false;
    const bool found = data != nullptr && format == 32 && count == 4;
    if (found) {
        const long* values = reinterpret_cast<const long*>(data);
        *extents = {values[0], values[1], values[2], values[3]};
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

// Without a window manager, or with one that keeps quiet, the window
// simply has no frame.
frame_extents wait_for_frame(Fl_Window* window)
{
    frame_extents extents;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline && !(window->visible() && read_frame_extents(window, &extents)))
        Fl::wait(0.05);
    return extents;
}

// FLTK capitalises the class part of WM_CLASS; the viewer's class is
// "speckview_class" in both parts.
void set_class(Fl_Window* window)
{
    char name[] = "speckview_class";
    XClassHint hint{name, name};
    XSetClassHint(fl_display, fl_xid(window), &hint);
}

}  // namespace

Fl_Window* open_viewer_window()
{
    build_menu();
    auto* top = new top_window(outer_width, outer_height, "speckview");
    top->xclass("speckview_class");
    auto* bar = new menu_bar(0, 0, outer_width, menu_height);
    bar->menu(menu_items);
    auto* client = new client_window(0, menu_height, outer_width, outer_height - menu_height);
    client->end();
    top->resizable(client);
    top->callback(window_callback);
    top->end();
    top->show();
    set_class(top);
    Fl::add_system_handler(take_close_request, top);

    // The outer rectangle, frame included, is 600 by 400 and centred on the
    // screen; the window itself is what the frame leaves inside it.
    const frame_extents frame = wait_for_frame(top);
    const int outer_x = static_cast<int>(static_cast<unsigned>(Fl::w()) / 2) - outer_width / 2;
    const int outer_y = static_cast<int>(static_cast<unsigned>(Fl::h()) / 2) - outer_height / 2;
    top->resize(outer_x + static_cast<int>(frame.left), outer_y + static_cast<int>(frame.top),
                outer_width - static_cast<int>(frame.left + frame.right),
                outer_height - static_cast<int>(frame.top + frame.bottom));
    return client;
}

void client_size(const Fl_Window* client, int32_t* width, int32_t* height)
{
    *width = minimised ? 0 : client->w();
    *height = minimised ? 0 : client->h();
}
