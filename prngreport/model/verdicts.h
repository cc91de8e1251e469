#pragma once
// One verdict for a stream from every engine that judged it, and one for a
// generator from its streams, each with the shortest length at which it
// fails.
//
// The worst verdict wins, in this order: FAILED, ERROR, PARTIAL, SUSPECT,
// PASSED, not run. A failure any engine found stands whatever else went
// wrong; short of one, an engine in error leaves the stream unjudged (a
// PASSED needs every engine that was asked to have ended), one collected
// before all its results were in leaves it PARTIAL; an engine not run (not
// installed, left out) adds nothing, so a stream is PASSED when at least
// one engine passed it and none found worse, and not run when none ran.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prngreport/model/report.h"

// How bad a verdict is: 0 for not run, up to 5 for FAILED.
int severity(verdict judged);

// The worse of two verdicts.
verdict worse(verdict a, verdict b);

// An engine judged by its tests' results in the terms of every engine:
// its lengths, the fewest bytes a failing test drew (a re-run's counted
// from the stream's start) and the most any test drew, and its failed (or,
// for a SUSPECT stream, its suspect) tests as its findings.
engine_result by_test_summary(const engine_result& result);

// Why a stream has no verdict (it is not run, in error or PARTIAL): the
// problem of each engine that left it so, "dieharder: dieharder died: ...".
std::string stream_problem(const stream_outcome& stream);

// Fills overall and fails_at of every stream (and the lengths and findings
// of each engine judged by its tests) and judged and fails_at of every
// generator, once every engine's results are in.
void settle_verdicts(std::vector<generator_report>& generators);

// The streams a generator has: its sample stream, and its full stream
// unless it is a user's stream, which has no other form.
std::vector<const stream_outcome*> streams_of(const generator_report& generator);

// The engine's result that says why a generator is not PASSED: of a
// FAILED one, the result that fails one of its streams soonest; else the
// first that shares the generator's verdict. nullptr where none does (one
// PASSED or not run). `form` is set to its stream's index in streams_of().
const engine_result* deciding_result(const generator_report& generator, size_t* form = nullptr);

// Whether every stream of every generator was PASSED, as --strict asks.
bool all_passed(const std::vector<generator_report>& generators);

// A length of a stream in powers of two: "512 B", "64 KiB", "256 MiB",
// "11.8 MiB", "1 GiB".
std::string byte_length(uint64_t bytes);

// The length an engine's result holds to; nothing where it tested none.
std::optional<uint64_t> length_tested(const engine_result& result);

// "FAILED at 256 MiB", "PASSED to 1 GiB", "SUSPECT to 64 MiB"; the
// verdict's word alone where it says no length or the length is not known.
std::string verdict_text(verdict judged, const std::optional<uint64_t>& fails_at,
                         const std::optional<uint64_t>& tested_to = std::nullopt);
