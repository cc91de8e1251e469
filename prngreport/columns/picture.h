#pragma once
// The picture column: what the viewer shows once a square area has filled,
// a number of points per pixel plotted by the viewer's own rule.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/model/report.h"

constexpr int32_t picture_side = 512;
constexpr uint32_t picture_density = 8;  // points per pixel
constexpr uint32_t picture_pixels = picture_side * picture_side;
constexpr uint32_t picture_pairs = picture_density * picture_pixels;

// A uniform generator leaves a pixel white after 8 W H points with
// probability (1 - 1/(W H))^(8 W H), which is e^-8 to within 0.002 %.
constexpr double uniform_white = 0.00033546262790251185;
static_assert(picture_density == 8, "uniform_white is e^-8");

// The larger area: one point per pixel shows a lattice or a short cycle that
// eight points per pixel fill over.
constexpr int32_t large_side = 4096;
constexpr uint64_t large_pixels = uint64_t{large_side} * large_side;
constexpr uint64_t large_pairs = large_pixels;

// What a uniform generator leaves white of `cells` pixels after `points`
// points: its expectation and standard deviation, and how far `white` lies
// from it.
white_count judge_white(uint64_t white, uint64_t cells, uint64_t points);

// Plots large_pairs points on the large area by the viewer's rule: its
// pixels hit, a bit each, row by row from the top left.
std::vector<uint64_t> plot_large_area(const generator_row& row);

// Plots large_pairs points on the large area by the viewer's rule, draws its
// spectrum onto `spectrum` (spectrum_pixels bytes, see draw_spectrum) and
// gives the pixels left white.
uint64_t large_white_pixels(const generator_row& row, uint8_t* spectrum);

// The pixels of the large area left white, given those hit (a bit each).
uint64_t white_pixels_of(const std::vector<uint64_t>& hit);

// Only rows that the viewer offers have a picture.
constexpr bool has_picture(const generator_row& row)
{
    return row.viewer_command_id != 0;
}

// Plots picture_pairs points onto `pixels` (picture_pixels bytes, row by
// row from the top left, 0 for white), setting each point's byte to 1.
void plot_picture(const generator_row& row, uint8_t* pixels);

// The fraction of the pixels still 0.
double white_fraction(const uint8_t* pixels);

// FNV-1a over the pixel bytes: equal pictures, equal digests.
uint64_t pixel_digest(const uint8_t* pixels);

// The picture as a PNG (libpng; 1-bit greyscale, white for 0, black for 1),
// or empty with `problem` set.
std::vector<uint8_t> encode_png(const uint8_t* pixels, std::string& problem);

// The large area's spectrum as a PNG (8-bit greyscale, the bytes as they
// stand), or empty with `problem` set.
std::vector<uint8_t> encode_spectrum_png(const uint8_t* grey, std::string& problem);

// The picture's figures and its PNG from the plotted pixels, and the white
// pixels and the spectrum (spectrum_pixels bytes) of the large area.
picture_figures picture_of(const uint8_t* pixels, uint64_t large_white, const uint8_t* spectrum);
