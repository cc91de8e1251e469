/*
 * Folds the results of engines into a verdict for each stream and those into one for each
 * generator, and words them for the report. settle_verdicts() does the folding in place and has to
 * run after the engines' results are in and before deciding_result(), all_passed() or
 * stream_problem() is asked, since these read the fields it fills. Failing lengths combine to the
 * shortest at both levels, while tested lengths combine to the longest within a stream and the
 * shortest across streams. The order of badness lives in severity() alone.
 */
#include "prngreport/model/verdicts.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

// The shorter of two failing lengths, either of which may be unknown.
std::optional<uint64_t> shorter(const std::optional<uint64_t>& a, const std::optional<uint64_t>& b)
{
    // An unknown length gives way to a known one, and two unknown ones stay unknown. This lets a
    // caller start from an empty optional and fold lengths in one by one.
    if (!a || !b)
        return a ? a : b;
    return std::min(*a, *b);
}

// The bytes of the stream a result needed: a re-run read its own part after
// `skip` bytes, so the stream had to be that long and its part besides.
uint64_t bytes_needed(const test_outcome& test)
{
    // A re-run that ended in a problem has no result to count, so the first run's bytes stand.
    // With a skip of 4 MiB and 30 MiB drawn, a good re-run needed 34 MiB.
    if (test.rerun && test.rerun->problem.empty())
        return test.rerun->skip + test.rerun->bytes_drawn;
    return test.bytes_drawn;
}

// A verdict that says how far the stream was tested rather than where it
// fails.
bool holds_to_a_length(verdict judged)
{
    return judged == verdict::passed || judged == verdict::suspect;
}

}  // namespace

int severity(verdict judged)
{
    // No default label, so that a compiler can warn when a new verdict is left without a rank. The
    // return after the switch serves only values outside the enumeration.
    switch (judged) {
    case verdict::not_run: return 0;
    case verdict::passed: return 1;
    case verdict::suspect: return 2;
    case verdict::incomplete: return 3;
    case verdict::error: return 4;
    case verdict::failed: return 5;
    }
    return 0;
}

verdict worse(verdict a, verdict b)
{
    return severity(b) > severity(a) ? b : a;
}

engine_result by_test_summary(const engine_result& result)
{
    // Starting from a copy keeps the tests, the verdict and the problem; the three fields below
    // are then rebuilt from the tests. The summary can therefore be written over its own source
    // and made again later with the same outcome.
    engine_result summary = result;
    summary.fails_at.reset();
    summary.bytes_tested = 0;
    summary.findings.clear();
    for (const test_outcome& test : result.tests) {
        summary.bytes_tested = std::max(summary.bytes_tested, bytes_needed(test));
        // A result that drew no bytes it counted says nothing of how long
        // the stream lasts.
        if (result.judged == verdict::failed && test.judged == verdict::failed && bytes_needed(test) > 0)
            summary.fails_at = shorter(summary.fails_at, bytes_needed(test));
    }
    // Only tests that share the engine's verdict are named: a FAILED engine's suspect tests are
    // left out of its findings.
    if (result.judged == verdict::failed || result.judged == verdict::suspect)
        summary.findings = tests_judged(result, result.judged);
    return summary;
}

void settle_verdicts(std::vector<generator_report>& generators)
{
    for (generator_report& generator : generators) {
        // Everything derived is cleared first, so the function can be called again after an
        // engine's result was replaced, and no length of the earlier round lingers.
        generator.judged = verdict::not_run;
        generator.fails_at.reset();
        generator.tested_to.reset();
        for (stream_outcome* stream : {&generator.streams.sample, &generator.streams.full}) {
            stream->overall = verdict::not_run;
            stream->fails_at.reset();
            stream->tested_to.reset();
            for (engine_result& engine : stream->engines) {
                // The summary has to come before the lines below, which read the fails_at and
                // bytes_tested it fills.
                if (engine.by_test)
                    engine = by_test_summary(engine);
                stream->overall = worse(stream->overall, engine.judged);
                if (engine.judged == verdict::failed)
                    stream->fails_at = shorter(stream->fails_at, engine.fails_at);
                if (holds_to_a_length(engine.judged) && engine.bytes_tested > 0)
                    stream->tested_to = std::max(stream->tested_to.value_or(0), engine.bytes_tested);
            }
            // The overall verdict is known only after the last engine, so lengths are gathered for
            // each engine that holds and dropped here if another one failed, erred or was
            // incomplete.
            if (!holds_to_a_length(stream->overall))
                stream->tested_to.reset();
        }
        // Both streams were settled above, but only those streams_of() names count: a user's
        // generator is not judged by its unused full stream.
        for (const stream_outcome* stream : streams_of(generator)) {
            generator.judged = worse(generator.judged, stream->overall);
            if (stream->overall == verdict::failed)
                generator.fails_at = shorter(generator.fails_at, stream->fails_at);
            // The generator's claim reaches only as far as its least tested stream: 200 MiB on the
            // sample and 64 MiB on the full stream give 64 MiB.
            if (holds_to_a_length(stream->overall))
                generator.tested_to = shorter(generator.tested_to, stream->tested_to);
        }
        if (generator.judged != verdict::failed)
            generator.fails_at.reset();
        if (!holds_to_a_length(generator.judged))
            generator.tested_to.reset();
    }
}

// An engine merely not run is left unsaid beside one with more to say.
std::string stream_problem(const stream_outcome& stream)
{
    std::string problem;
    for (const engine_result& engine : stream.engines)
        if (engine.judged == stream.overall && !engine.problem.empty())
            problem += (problem.empty() ? "" : "; ") + engine.engine + ": " + engine.problem;
    return reason_or_not_run(problem);
}

std::vector<const stream_outcome*> streams_of(const generator_report& generator)
{
    // The pointers lead into `generator`, so they hold only while it stays alive and in place.
    // Sample comes first, which fixes the indices deciding_result() reports.
    if (generator.row == nullptr)
        return {&generator.streams.sample};
    return {&generator.streams.sample, &generator.streams.full};
}

const engine_result* deciding_result(const generator_report& generator, size_t* form)
{
    // `form` is left untouched on this path, so a caller must look at the returned pointer before
    // using it.
    if (generator.judged == verdict::passed || generator.judged == verdict::not_run)
        return nullptr;
    const engine_result* found = nullptr;
    const std::vector<const stream_outcome*> streams = streams_of(generator);
    for (size_t i = 0; i < streams.size(); ++i)
        for (const engine_result& result : streams[i]->engines) {
            if (result.judged != generator.judged)
                continue;
            // Of failures at 512 MiB and then 256 MiB the second is taken; at equal lengths the
            // earlier one stays.
            const bool sooner =
                found != nullptr && result.fails_at && found->fails_at && *result.fails_at < *found->fails_at;
            if (found == nullptr || sooner) {
                found = &result;
                if (form != nullptr)
                    *form = i;
            }
        }
    return found;
}

bool all_passed(const std::vector<generator_report>& generators)
{
    // A stream not run counts against the answer, even where its generator is judged PASSED on the
    // other stream. An empty list gives true.
    for (const generator_report& generator : generators)
        for (const stream_outcome* stream : streams_of(generator))
            if (stream->overall != verdict::passed)
                return false;
    return true;
}

std::string byte_length(uint64_t bytes)
{
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    size_t unit = 0;
    // Takes the largest unit not above `bytes`. The table's end stops the shift at 60 bits, within
    // the 64-bit type.
    while (unit + 1 < std::size(units) && bytes >= (uint64_t(1) << (10 * (unit + 1))))
        ++unit;
    const uint64_t size = uint64_t(1) << (10 * unit);
    // Whole multiples get no decimals, and 0 comes out here as "0 B". Others are cut below:
    // 12345678 bytes are 11.77 MiB, shown as "11.7 MiB", and one byte short of 1 MiB is "1023
    // KiB".
    if (bytes % size == 0)
        return fmt::format("{} {}", bytes / size, units[unit]);
    const double value = static_cast<double>(bytes) / static_cast<double>(size);
    // Three figures at most, cut rather than rounded: never 1024 of a unit.
    if (value < 10)
        return fmt::format("{:.2f} {}", std::floor(value * 100) / 100, units[unit]);
    if (value < 100)
        return fmt::format("{:.1f} {}", std::floor(value * 10) / 10, units[unit]);
    return fmt::format("{:.0f} {}", std::floor(value), units[unit]);
}

std::optional<uint64_t> length_tested(const engine_result& result)
{
    if (result.bytes_tested == 0)
        return std::nullopt;
    return result.bytes_tested;
}

std::string verdict_text(verdict judged, const std::optional<uint64_t>& fails_at,
                         const std::optional<uint64_t>& tested_to)
{
    // A FAILED verdict never mentions `tested_to`: without a failing length it falls through to
    // the bare word.
    if (judged == verdict::failed && fails_at)
        return std::string(verdict_name(judged)) + " at " + byte_length(*fails_at);
    if (holds_to_a_length(judged) && tested_to)
        return std::string(verdict_name(judged)) + " to " + byte_length(*tested_to);
    return verdict_name(judged);
}
