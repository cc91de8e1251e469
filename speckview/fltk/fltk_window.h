#pragma once
// The viewer's window on X through FLTK: a top-level window, its menu bar
// "&Select" and below it the client area, a white subwindow.
#include <FL/Fl_Window.H>

// Builds the window, shows it with an outer size of 600 by 400 centred on
// the screen (as far as the window manager allows) and returns the client
// area. Menu choices, size changes and closing reach the window rules.
Fl_Window* open_viewer_window();

// The client size; 0 by 0 while the window is minimised.
void client_size(const Fl_Window* client, int32_t* width, int32_t* height);

// Set when the window has been closed; holds the quit request's code.
extern bool quit_posted;
extern int32_t quit_code;
