#pragma once
// The viewer's logic, apart from any window system. Each pass of the loop
// reads the client size and the two words below and yields at most three
// effects, always in this order: clear, set the title, set one pixel. The
// front ends only deliver messages and carry the effects out.
#include <cstdint>

#include "generators/generator_table.h"

constexpr uint32_t title_text_size = 100;  // the longest title has 50 characters

// Written by the window rules, read and reset by the pass.
extern uint32_t selected_command;  // the whole wParam of the last command; 0 names none
extern uint32_t redraw_requests;   // any value but 0: one redraw is due
extern char title_text[title_text_size];

// What a pass draws on: the client area of the window.
struct viewer_surface {
    virtual void clear() = 0;  // the whole client area white
    virtual void set_title(const char* text) = 0;
    virtual void set_pixel(uint32_t x, uint32_t y) = 0;  // black
protected:
    ~viewer_surface() = default;
};

// One pass of the loop over a client area of width by height pixels.
void viewer_pass(viewer_surface& surface, int32_t width, int32_t height);

// The row whose menu item carries this command id, or none.
const generator_row* viewer_row(uint32_t command);

// Appends `count` texts, NULs included, at the end of the NUL-terminated
// destination; the caller guarantees the room. Returns the destination.
char* append_texts(uint32_t count, char* destination, ...);

// The window procedure's rules, the same on every window system.
void on_command(uint32_t command);  // a menu choice, or any other command
void on_size_change();
int32_t on_destroy();  // the code that the quit request carries
