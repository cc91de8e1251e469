#pragma once
// The report's own statistics of a stream (ent's χ² and serial correlation
// over its sample, the white counts of its pictures) judged in one family
// with streamtest's results on that stream, by the same rule: each joins
// the length that covers the bytes it read, so a stream's "fails at" holds
// for them too, and a flag shown beside a verdict is one the verdict counts.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/model/report.h"

struct own_statistic {
    test_result result;         // named as the report shows it, with its p and two-sided q
    uint64_t bytes = 0;         // of the stream it read, from its start
    verdict* judged = nullptr;  // where its verdict in the family goes
};

// A statistic from a z that is normal under the null.
test_result result_of_z(const std::string& name, double z);

// The statistics of the generator's stream in the sample form
// (`full_form` false) or the full form whose draws they are, each pointing
// into `generator`: ent's over the sample file (the sample form's first
// 1,000,000 bytes, or a user's stream's); the white counts over the full
// form's calls of the suite's rows (the picture's points are successive
// calls, as the full form's values are), over a user's stream's first
// bytes.
std::vector<own_statistic> own_statistics(generator_report& generator, bool full_form);

// streamtest's verdict on the stream with the statistics joined in, each
// statistic's verdict set. An empty run, or a stream that ended before the
// record's length without failing, is an error.
engine_result judge_with_own(const streamtest_record& record, std::vector<own_statistic>& own);
