#include <FL/Fl.H>
#include <FL/x.H>

#include "speckview/fltk/fltk_surface.h"
#include "speckview/fltk/fltk_window.h"

// The poll of a pass: whatever the server has sent is read, and FLTK handles
// it only when there is something to handle. Handing every pass to FLTK
// would also flush the connection every pass, one point per write, and the
// server would spend its time on those writes instead of on the points.
static void poll_events()
{
    if (XEventsQueued(fl_display, QueuedAfterReading) > 0 || Fl::damage())
        Fl::check();
}

// Never waits: each pass takes the events that are there and plots at most
// one point.
static int viewer_main()
{
    Fl_Window* client = open_viewer_window();
    fltk_surface surface(client->window(), client);
    for (;;) {
        poll_events();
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
