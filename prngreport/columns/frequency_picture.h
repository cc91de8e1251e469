#pragma once
// The large area's spectrum: where its points keep to evenly spaced parallel
// lines, as a lattice's do, the power of the hit pixels stands out at the
// lines' frequency, however steep the lines and however fine their spacing,
// while a uniform generator's power is the same small noise at every
// frequency.
#include <cstdint>
#include <vector>

constexpr int32_t spectrum_side = 256;
constexpr uint32_t spectrum_pixels = spectrum_side * spectrum_side;

// A frequency whose power is this many times the noise's is drawn: a
// uniform generator's exceeds it anywhere in the spectrum about once in
// 10,000 areas (the noise's power is exponential, e^-25 at each of the
// 8.4 M frequencies of a real area).
constexpr double spectrum_floor = 25;
// ... and drawn black at this many times the floor.
constexpr double spectrum_black = 400;

// The spectrum of `hit` (the large area's pixels, one bit each, row by row
// from the top left, 1 for a pixel hit) as spectrum_pixels grey bytes, row by
// row from the top left, 255 for white: zero frequency at the centre, each
// picture pixel the strongest of the 16 by 16 frequencies it covers, drawn
// as a dot 3 pixels wide, white below spectrum_floor, darker by the
// logarithm of the power above it.
void draw_spectrum(const std::vector<uint64_t>& hit, uint8_t* grey);
