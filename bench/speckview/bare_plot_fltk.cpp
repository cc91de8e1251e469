// The bare loop on X: the viewer's own window and surface, points drawn
// back to back, then one round trip so that the server has drawn them all.
#include <FL/Fl.H>
#include <FL/x.H>

#include <chrono>

#include "bench/speckview/bare_plot.h"
#include "generators/generators.h"
#include "speckview/fltk/fltk_surface.h"
#include "speckview/fltk/fltk_window.h"

int main(int argc, char** argv)
{
    uint32_t points, width, height;
    if (!read_bare_arguments(argc, argv, &points, &width, &height))
        return 2;
    Fl_Window* client = open_viewer_window();
    Fl_Window* top = client->window();
    top->size(top->w() + static_cast<int>(width) - client->w(), top->h() + static_cast<int>(height) - client->h());
    for (int i = 0; i < 100 && (client->w() != static_cast<int>(width) || client->h() != static_cast<int>(height)); ++i)
        Fl::wait(0.05);
    for (int i = 0; i < 10; ++i)
        Fl::wait(0.05);  // the first paint of the resized window
    fltk_surface surface(top, client);
    XSync(fl_display, False);

    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < points; ++i) {
        const uint32_t x = tesk_nrandom(width);
        surface.set_pixel(x, tesk_nrandom(height));
    }
    XSync(fl_display, False);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    report_bare_plot(points, took.count());

    // Stays up, without repainting over the points, until it is closed.
    while (!quit_posted)
        Fl::wait(1.0);
    return 0;
}
