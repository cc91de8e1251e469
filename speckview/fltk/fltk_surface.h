#pragma once
// Carries a pass's effects out on the client area: one X graphics context
// taken once for the whole run, each point sent as it comes.
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "speckview/viewer.h"

class fltk_surface final : public viewer_surface {
public:
    fltk_surface(Fl_Window* top, Fl_Window* client);
    ~fltk_surface();
    void clear() override;
    void set_title(const char* text) override;
    void set_pixel(uint32_t x, uint32_t y) override;

private:
    Fl_Window* top_;
    Fl_Window* client_;
    Window drawable_;
    GC context_;
    unsigned long black_, white_;
};
