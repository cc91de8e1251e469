/*
 * Draws a point by two calls through row.ranged, which is null for pd_rand.
 */
#include "generators/plot_rule.h"

bool next_point(const generator_row& row, int32_t width, int32_t height, uint32_t* x, uint32_t* y)
{
    if (width < 1 || height < 1)
        return false;
    *x = row.ranged(static_cast<uint32_t>(width));
    *y = row.ranged(static_cast<uint32_t>(height));
    return true;
}
