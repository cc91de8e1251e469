#include <FL/Fl.H>
#include <FL/x.H>

#include <chrono>

#include "speckview/fltk/fltk_surface.h"
#include "speckview/fltk/fltk_window.h"

namespace {

// Reading the connection is a system call, many times the cost of a point;
// a read about once a millisecond answers the user long before a person can
// tell. The clock itself is looked at only every so many passes.
constexpr auto read_interval = std::chrono::milliseconds(1);
constexpr unsigned passes_between_clock_checks = 64;

bool connection_read_due()
{
    static unsigned passes = 0;
    static std::chrono::steady_clock::time_point next_read;
    if (++passes < passes_between_clock_checks)
        return false;
    passes = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_read)
        return false;
    next_read = now + read_interval;
    return true;
}

// The poll of a pass: events that Xlib holds already are handled at once,
// and what the server has sent since is read when a read is due. Between
// reads the poll is a look at the length of Xlib's queue, which, unlike
// XEventsQueued, takes no lock: the viewer has one thread. FLTK handles the
// events only when there is something to handle: handing every pass to FLTK
// would also flush the connection every pass, one point per write, and the
// server would spend its time on those writes instead of on the points.
void poll_events()
{
    const bool queued =
        connection_read_due() ? XEventsQueued(fl_display, QueuedAfterReading) > 0 : QLength(fl_display) > 0;
    if (queued || Fl::damage())
        Fl::check();
}

// Never waits: each pass takes the events that are there and plots at most
// one point.
int viewer_main()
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

}  // namespace

int main()
{
    return viewer_main();
}
