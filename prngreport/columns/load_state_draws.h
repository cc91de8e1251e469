#pragma once
// The columns that a generator's state decides, drawn from the state at load.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/model/report.h"

struct drawn_row {
    std::string picture_problem;    // "" when drawn, or for a row without a picture
    std::vector<uint8_t> pixels;    // picture_pixels bytes, 0 white, 1 black; empty without a picture
    uint64_t large_white = 0;       // white pixels of the large area
    std::vector<uint8_t> spectrum;  // spectrum_pixels grey bytes of its spectrum; empty without a picture
    std::string sample_problem;     // "" when drawn
    std::vector<uint8_t> sample;    // sample_size bytes of the sample form
};

// The picture, the large area's white pixels and the sample bytes of every
// row given, each in a child of its own, at most `jobs` at once. The children are forked from this
// process, so this process must not have drawn from any of the rows yet:
// then each child starts from the state at load, and this process is still
// at it afterwards.
std::vector<drawn_row> draw_from_load_state(const std::vector<const generator_row*>& rows, unsigned jobs);

// Draws every generator's picture and sample so, and fills its picture and its
// ent figures (`ent` the path of the program, given `ent_seconds` a sample;
// "" leaves them not run).
void draw_pictures_and_samples(std::vector<generator_report>& generators, unsigned jobs, const std::string& ent,
                               double ent_seconds);
