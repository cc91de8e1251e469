#include "speckview/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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

void menu_chosen(Fl_Widget*, void* command)
{
    on_command(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command)));
}

// Closed through the window manager: the window goes, and the quit request
// is posted for the loop to find.
void window_closed(Fl_Widget* window, void*)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;  // Escape is no way to close this window
    window->hide();
    quit_code = on_destroy();
    quit_posted = true;
}

// "&Select" and one item per generator with a viewer command id, in the
// table's order, each item's text the generator's display name.
Fl_Menu_Item menu_items[generator_count + 3];

void build_menu()
{
    int n = 0;
    menu_items[n++] = {"&Select", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0};
    for (const generator_row& row : generator_table)
        if (row.viewer_command_id != 0)
            menu_items[n++] = {row.name, 0, menu_chosen, reinterpret_cast<void*>(uintptr_t{row.viewer_command_id}),
                               0, 0, 0, 0, 0};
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
    if (XGetWindowProperty(fl_display, fl_xid(window), name, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) != Success)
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
    while (std::chrono::steady_clock::now() < deadline
           && !(window->visible() && read_frame_extents(window, &extents)))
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
    auto* bar = new Fl_Menu_Bar(0, 0, outer_width, menu_height);
    bar->menu(menu_items);
    auto* client = new client_window(0, menu_height, outer_width, outer_height - menu_height);
    client->end();
    top->resizable(client);
    top->callback(window_closed);
    top->end();
    top->show();
    set_class(top);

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
