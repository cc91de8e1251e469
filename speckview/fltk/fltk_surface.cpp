#include "speckview/fltk/fltk_surface.h"

fltk_surface::fltk_surface(Fl_Window* top, Fl_Window* client)
    : top_(top), client_(client), drawable_(fl_xid(client)), context_(XCreateGC(fl_display, drawable_, 0, nullptr)),
      black_(BlackPixel(fl_display, fl_screen)), white_(WhitePixel(fl_display, fl_screen))
{
    XSetForeground(fl_display, context_, black_);
}

fltk_surface::~fltk_surface()
{
    XFreeGC(fl_display, context_);
}

void fltk_surface::clear()
{
    XSetForeground(fl_display, context_, white_);
    XFillRectangle(fl_display, drawable_, context_, 0, 0, client_->w(), client_->h());
    XSetForeground(fl_display, context_, black_);
    XFlush(fl_display);
}

// Sent at once: with an empty client area no points follow to push it out.
void fltk_surface::set_title(const char* text)
{
    top_->copy_label(text);
    XFlush(fl_display);
}

// Sent to the server as part of the connection's next write, which the
// points that follow soon fill.
void fltk_surface::set_pixel(uint32_t x, uint32_t y)
{
    XDrawPoint(fl_display, drawable_, context_, static_cast<int>(x), static_cast<int>(y));
}
