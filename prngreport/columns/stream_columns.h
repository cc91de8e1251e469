#pragma once
// The columns that a stream's bytes decide: its rate into a pipe, for every
// row; and for a user's stream, whose generator this process cannot call,
// its picture and ent's figures from the bytes as they come.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

// What each epoch of the rate reads: also the bytes that a user's stream's
// picture, large area and sample take.
constexpr size_t rate_bytes = size_t{64} << 20;

// The command that writes the generator's stream: samplestream's sample form for
// a row of the suite, the user's command by /bin/sh -c for a stream.
std::vector<std::string> stream_command(const generator_report& generator, const std::string& samplestream);

// The picture of a stream: pairs of 16-bit little-endian words, each modulo
// the side (exact, as the sides divide 65,536), on the picture's area and on
// the large one (`bytes` must hold enough for both), in two steps: the words
// plotted onto the picture's pixels (picture_pixels bytes) and the large
// area's (a bit each, large_pixels / 64 words), then the figures of that
// plot.
void plot_words(const std::string& bytes, uint8_t* pixels, uint64_t* hit);
picture_figures picture_of_plot(const uint8_t* pixels, const uint64_t* hit);

// How many streams are read at once on `jobs` processors: each stream keeps
// two busy, its writer and the child of this process that reads it, and a
// third left to each pair absorbs the machine's other load, so that a rate
// read beside others stays the rate read alone (bench_prngreport_rates
// measures how far it moves).
unsigned streams_at_once(unsigned jobs);

// Reads rate_bytes of every generator's stream `epochs` times, each from its own
// start, `at_once` reads at a time, epoch by epoch, and fills its rate; and
// for a user's stream its picture and its ent figures (`ent` the program,
// "" leaves them not run) from the first epoch's bytes.
void measure_streams(std::vector<generator_report>& generators, const std::string& samplestream, unsigned epochs,
                     const std::string& ent, const deadlines& limits, unsigned at_once);
