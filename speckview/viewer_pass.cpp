/*
 * Turns the selected command and any pending redraw into the effects of one pass. The pass looks
 * the row up once, redraws if that was requested, and then asks next_point for a pixel, so the
 * wipe comes before the new point.
 */
#include "generators/plot_rule.h"
#include "speckview/viewer.h"
#include "text/text.h"

const generator_row* viewer_row(uint32_t command)
{
    // A row without a menu id carries 0, so the search below would otherwise match it.
    if (command == 0)
        return nullptr;
    for (const generator_row& row : generator_table)
        if (row.viewer_command_id == command)
            return &row;
    return nullptr;
}

// "speckview: NAME  WxH", every piece appended where the last one ended.
static void compose_title(const generator_row& row, int32_t width, int32_t height)
{
    char number[decimal_text_size];
    title_text[0] = '\0';
    append_texts(3, title_text, "speckview: ", row.name, "  ");
    format_decimal(width, number);
    append_texts(1, title_text, number);
    append_texts(1, title_text, "x");
    // The buffer is reused, so the width must be appended before this overwrites it.
    format_decimal(height, number);
    append_texts(1, title_text, number);
}

void viewer_pass(viewer_surface& surface, int32_t width, int32_t height)
{
    const generator_row* row = viewer_row(selected_command);
    if (redraw_requests != 0) {
        // Requests that piled up since the last pass make one redraw.
        redraw_requests = 0;
        title_text[0] = '\0';
        surface.clear();
        if (row != nullptr) {
            compose_title(*row, width, height);
            surface.set_title(title_text);
        }
    }
    uint32_t x, y;
    if (row != nullptr && next_point(*row, width, height, &x, &y))
        surface.set_pixel(x, y);
}
