#include <FL/Fl.H>

#include "speckview/fltk/fltk_surface.h"
#include "speckview/fltk/fltk_window.h"

// Polls without ever waiting: each pass takes the events that are there and
// plots at most one point.
static int viewer_main()
{
    Fl_Window* client = open_viewer_window();
    fltk_surface surface(client->window(), client);
    for (;;) {
        Fl::check();
        if (quit_posted)
            break;
        int32_t width, height;
        client_size(client, &width, &height);
        viewer_pass(surface, width, height);
    }
    return quit_code;
}

int main()
{
    return viewer_main();
}
