#pragma once
// The columns a plan measured (cost, pictures, rates, the sample's figures),
// kept in its folder so that collecting the plan prints the figures the plan
// printed instead of measuring them again: DIR/columns.json records the
// plan it belongs to, the epochs, and a digest of its figures, and is read
// as the results are, never through a link, never past its bound.
#include <cstddef>
#include <string>

#include "prngreport/model/report.h"

std::string columns_path(const std::string& directory);

// What the file of `generators` may hold at most: the pictures' PNGs in
// hex and a few KiB of figures a generator.
size_t columns_file_bound(size_t generators);

// The measured columns of every generator of `whole` (and the seconds of
// its cost) for the plan `plan` (its digest) as the file keeps them, and
// read back: false with the reason, and `whole` untouched, for text that is
// not that of this very plan and generators.
std::string columns_text(const std::string& plan, const report& whole);
bool columns_of_text(const std::string& text, const std::string& plan, report& whole, std::string& why);

// Keeps the measured columns of every generator of `whole` (and the
// seconds of its cost) for the plan `plan` (its digest); false with the
// reason when it cannot.
bool store_columns(const std::string& directory, const std::string& plan, const report& whole, std::string& why);

// Fills the columns of every generator of `whole` (records_of's, nothing
// measured yet) from the plan's file; false with the reason, and `whole`
// untouched, when there is none or it is not the file of this very plan and
// generators.
bool load_columns(const std::string& directory, const std::string& plan, report& whole, std::string& why);

// The same kept in, and read from, another file: a plan's job that measures
// a --stream's columns alone (its report holding that stream's record alone)
// keeps them as DIR/results/NAME.stream.columns.json, for a collect that
// finds no columns.json to read.
bool store_columns_file(const std::string& path, const std::string& plan, const report& whole, std::string& why);
bool load_columns_file(const std::string& path, const std::string& plan, report& whole, std::string& why);

// "mine.stream.columns": the key of the job of a --stream's columns in a
// plan's job list, and the file it keeps them in.
std::string stream_columns_key(const std::string& name);
std::string stream_columns_path(const std::string& directory, const std::string& name);
