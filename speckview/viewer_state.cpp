/*
 * Defines the shared words; starting at 0, nothing is selected or due.
 */
#include "speckview/viewer.h"

uint32_t selected_command = 0;
uint32_t redraw_requests = 0;
char title_text[title_text_size] = {};
