#pragma once
// The report's three outputs, each printed from the model alone.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/model/report.h"

// The text table for standard output, a line per generator and one of why
// below one that is not PASSED, or in `detail` all each engine found; its
// verdicts in colour where `colour` (for a terminal).
std::string format_table(const report& whole, bool colour = false, bool detail = false);

// report.json.
std::string format_json(const report& whole);

// index.html, one page that needs nothing beside it.
std::string format_html(const report& whole);

// The file of a row's picture beside report.json: "NAME.png".
std::string picture_file(const std::string& name);

// The file of its large area's spectrum: "NAME.spectrum.png".
std::string spectrum_file(const std::string& name);

// At least as many bytes as the files of a report on these rows take: what
// the output folder must hold before any work starts.
uint64_t output_size_bound(const std::vector<generator_report>& generators, battery_choice choice);
