// The C face of the battery: a run's settings and results behind one
// handle, every fault turned into a status and a message, so that nothing
// thrown here reaches a caller that cannot catch it.
#include "streamtest.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "streams/lengths.h"
#include "streamtest/arguments.h"
#include "streamtest/figures.h"
#include "streamtest/judgement.h"
#include "streamtest/report.h"
#include "streamtest/run_tests.h"

namespace {

// The caller's fill as a stream: asked again after a short write, ended by
// a write of nothing.
class fill_source : public byte_source {
public:
    // The context is handed back unchanged on each call and isn't owned here.
    fill_source(streamtest_fill fill, void* context) : fill_(fill), context_(context) {}

    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) override
    {
        got = 0;
        // Each call asks for what is still missing: if 600 of 1000 bytes came, the next call gets
        // buffer + 600 and a count of 400. A write of 0 leaves got short and problem empty, which
        // marks a plain end of the stream.
        while (got < count) {
            const size_t wrote = fill_(context_, buffer + got, count - got);
            if (wrote == 0)
                return;
            // Tested before got grows, so got never passes count and the subtraction can't wrap.
            // None of an oversized write is counted; got keeps what earlier calls gave.
            if (wrote > count - got) {
                problem = "the fill wrote " + std::to_string(wrote) + " bytes where " + std::to_string(count - got) +
                          " were asked";
                return;
            }
            // The check above bounds wrote by a 32-bit difference, so the cast loses nothing.
            got += static_cast<uint32_t>(wrote);
        }
    }
    // The run waits for a fill under way: the caller's context must outlive
    // no call.
    bool may_wait() const override { return false; }

private:
    streamtest_fill fill_;
    void* context_;
};

}  // namespace

struct streamtest_run {
    int word_bits = 8;
    // The default range is 1 MiB to 1 GiB. Later values come through streamtest_set_lengths, which
    // keeps from at or below to.
    uint64_t from = uint64_t{1} << 20;
    uint64_t to = uint64_t{1} << 30;
    bool keep_going = false;
    // 0 means one job per hardware thread, worked out when a test starts.
    unsigned jobs = 0;
    std::string name = "stream";
    // Atomic because streamtest_stop may be called from another thread while a test polls it.
    std::atomic<bool> stop{false};

    // Holds the latest refusal or the last test's message. A setter that succeeds doesn't clear
    // it.
    std::string error;
    // Empty until a test has run through; the readers take that as nothing tested.
    std::optional<run_outcome> outcome;
    // Must come from the same outcome as above: adjusted is indexed by the same length and result
    // numbers.
    run_judgement judged;
    std::string text, json;
};

namespace {

// Returns the status it was given, so a caller can record the reason and return in one statement.
int refuse(streamtest_run* run, int status, std::string why)
{
    if (run != nullptr)
        run->error = std::move(why);
    return status;
}

bool length_allowed(uint64_t bytes)
{
    // Zero needs its own test, as it is a multiple of everything. With a granule of 64, 100 is
    // refused because 100 % 64 is 36.
    return bytes != 0 && bytes % length_granule == 0 && bytes <= longest_length;
}

int test_stream(streamtest_run& run, streamtest_fill fill, void* context)
{
    // Cleared first, so that if the run throws, the readers find nothing rather than the last
    // test's results. Pointers handed out from those results end here.
    run.outcome.reset();
    run.judged = {};
    run.text.clear();
    run.json.clear();

    run_plan plan;
    plan.lengths = doublings(run.from, run.to);
    plan.word_bits = run.word_bits;
    // hardware_concurrency may return 0 when the count is unknown; max turns that into one job.
    plan.jobs = run.jobs != 0 ? run.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<length_results> seen;
    run_hooks hooks;
    // Returning true lets the run go on. The rule judges all lengths so far together, hence the
    // copies in seen; with 3 lengths planned, the first is judged with 2 untested. keep_going
    // skips this judging altogether.
    hooks.length_done = [&](const length_results& length) {
        seen.push_back(length);
        // As the program does: stop at the first length that fails by the
        // rule, the lengths not tested counted as passes.
        return run.keep_going || !judge_run(seen, plan.lengths.size() - seen.size()).fails_at;
    };
    hooks.interrupted = [&] { return run.stop.load(); };

    run_outcome outcome = run_tests(std::make_shared<fill_source>(fill, context), plan, hooks);
    // Lengths past the end of a stream that ended can't be tested, so none are counted. Otherwise
    // the planned lengths not reached are: 11 planned and 3 finished leave 8.
    const size_t untested = outcome.ended_early ? 0 : plan.lengths.size() - outcome.lengths.size();
    // Judged before the next line moves the outcome away.
    run.judged = judge_run(outcome.lengths, untested);
    run.outcome = std::move(outcome);
    // Points into the run, so it is built only after the outcome and judgement have reached their
    // final places.
    const run_summary summary{run.name, run.word_bits, run.from, run.to, &*run.outcome, &run.judged};
    for (const length_results& length : run.outcome->lengths)
        run.text += length_line(length) + "\n";
    run.text += closing_lines(summary, "\n");
    run.json = json_report(summary, "\n");

    // Replaces any message left by an earlier call, with an empty one if the run had no problem.
    run.error = run.outcome->problem;
    // The order decides which status wins when several flags are set: lack of memory, then a stop,
    // then an early end.
    if (run.outcome->aborted)
        return STREAMTEST_NO_MEMORY;
    if (run.outcome->interrupted)
        return refuse(&run, STREAMTEST_STOPPED, "stopped after " + describe_length(run.outcome->bytes_read));
    if (run.outcome->ended_early) {
        // A problem such as an oversized write is kept as the message; only a plain end gets this
        // one.
        if (run.error.empty())
            run.error = "the stream ended at " + describe_length(run.outcome->bytes_read) + ", before " +
                        describe_length(run.to);
        return STREAMTEST_ENDED_EARLY;
    }
    // The verdict plays no part in the status; a caller must ask streamtest_verdict whether the
    // stream failed.
    return STREAMTEST_OK;
}

// Runs `body`, turning whatever it throws into a status and a message.
template <typename Body> int guarded(streamtest_run* run, Body body)
{
    // bad_alloc is itself a std::exception, so it must be caught first or it would be reported as
    // STREAMTEST_FAILED.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return refuse(run, STREAMTEST_NO_MEMORY, "out of memory");
    } catch (const std::exception& fault) {
        return refuse(run, STREAMTEST_FAILED, fault.what());
    } catch (...) {
        return refuse(run, STREAMTEST_FAILED, "an unknown fault");
    }
}

// Covers a null run, no outcome and an index out of range in one null answer. The pointer reaches
// into the run and ends with the next test or streamtest_free.
const length_results* length_at(const streamtest_run* run, size_t length)
{
    if (run == nullptr || !run->outcome || length >= run->outcome->lengths.size())
        return nullptr;
    return &run->outcome->lengths[length];
}

}  // namespace

extern "C" {

streamtest_run* streamtest_new(void)
{
    // Gives null when memory for the handle is lacking, instead of throwing.
    return new (std::nothrow) streamtest_run;
}

void streamtest_free(streamtest_run* run)
{
    delete run;
}

int streamtest_set_word(streamtest_run* run, int bits)
{
    if (run == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    if (bits != 8 && bits != 16 && bits != 32 && bits != 64)
        return refuse(run, STREAMTEST_BAD_ARGUMENT,
                      "bad word width " + std::to_string(bits) + "; give 8, 16, 32 or 64");
    run->word_bits = bits;
    return STREAMTEST_OK;
}

int streamtest_set_lengths(streamtest_run* run, uint64_t from, uint64_t to)
{
    if (run == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    return guarded(run, [&]() -> int {
        // Both lengths are checked before either is stored, so a refusal leaves the earlier pair
        // whole.
        for (uint64_t bytes : {from, to})
            if (!length_allowed(bytes))
                return refuse(run, STREAMTEST_BAD_ARGUMENT,
                              "bad length " + std::to_string(bytes) + "; give a multiple of 64 bytes up to 2^60");
        if (from > to)
            return refuse(run, STREAMTEST_BAD_ARGUMENT, "the first length is past the last");
        run->from = from;
        run->to = to;
        return STREAMTEST_OK;
    });
}

int streamtest_set_keep_going(streamtest_run* run, int keep_going)
{
    if (run == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    run->keep_going = keep_going != 0;
    return STREAMTEST_OK;
}

int streamtest_set_jobs(streamtest_run* run, unsigned jobs)
{
    if (run == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    if (jobs > 1024)
        return refuse(run, STREAMTEST_BAD_ARGUMENT, "bad job count " + std::to_string(jobs) + "; give 0 to 1024");
    run->jobs = jobs;
    return STREAMTEST_OK;
}

int streamtest_set_name(streamtest_run* run, const char* name)
{
    if (run == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    if (name == nullptr)
        return refuse(run, STREAMTEST_BAD_ARGUMENT, "no name");
    // The name is copied, so the caller may release its own; the copy may need memory, hence the
    // guard.
    return guarded(run, [&]() -> int {
        run->name = name;
        return STREAMTEST_OK;
    });
}

int streamtest_test(streamtest_run* run, streamtest_fill fill, void* context)
{
    // These two refusals return before the stop flag is cleared, so a pending stop and the last
    // results survive them.
    if (run == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    if (fill == nullptr)
        return refuse(run, STREAMTEST_BAD_ARGUMENT, "no fill function");
    const int status = guarded(run, [&]() -> int { return test_stream(*run, fill, context); });
    // A stop asked before the test began holds for it; none holds for the next.
    run->stop = false;
    return status;
}

void streamtest_stop(streamtest_run* run)
{
    // Only sets the flag and returns at once; the test ends when it next polls.
    if (run != nullptr)
        run->stop = true;
}

const char* streamtest_error(const streamtest_run* run)
{
    return run == nullptr ? "no run" : run->error.c_str();
}

const char* streamtest_verdict(const streamtest_run* run)
{
    if (run == nullptr || !run->outcome)
        return "UNTESTED";
    return run_verdict_word(*run->outcome, run->judged.verdict);
}

uint64_t streamtest_fails_at(const streamtest_run* run)
{
    // 0 means no failing length. The judgement is empty before a test, so the outcome needn't be
    // checked.
    return run == nullptr ? 0 : run->judged.fails_at.value_or(0);
}

uint64_t streamtest_tested_to(const streamtest_run* run)
{
    // The count is 0 for a null run or no outcome, so the last length is read only when there is
    // one.
    const size_t count = streamtest_length_count(run);
    return count == 0 ? 0 : run->outcome->lengths[count - 1].bytes;
}

uint64_t streamtest_bytes_read(const streamtest_run* run)
{
    return run == nullptr || !run->outcome ? 0 : run->outcome->bytes_read;
}

size_t streamtest_length_count(const streamtest_run* run)
{
    return run == nullptr || !run->outcome ? 0 : run->outcome->lengths.size();
}

uint64_t streamtest_length_bytes(const streamtest_run* run, size_t length)
{
    const length_results* found = length_at(run, length);
    return found == nullptr ? 0 : found->bytes;
}

size_t streamtest_result_count(const streamtest_run* run, size_t length)
{
    const length_results* found = length_at(run, length);
    // 0 stands both for a length without results and for an index out of range.
    return found == nullptr ? 0 : found->results.size();
}

// On refusal out is left untouched. The name it receives points into the run and lasts until the
// next test or streamtest_free.
int streamtest_get_result(const streamtest_run* run, size_t length, size_t index, streamtest_result* out)
{
    const length_results* found = length_at(run, length);
    if (found == nullptr || index >= found->results.size() || out == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    const test_result& result = found->results[index];
    *out = {result.name.c_str(), result.p, result.q, run->judged.adjusted[length][index]};
    return STREAMTEST_OK;
}

size_t streamtest_failure_count(const streamtest_run* run)
{
    return run == nullptr ? 0 : run->judged.first_failures.size();
}

int streamtest_get_failure(const streamtest_run* run, size_t index, streamtest_failure* out)
{
    if (run == nullptr || index >= run->judged.first_failures.size() || out == nullptr)
        return STREAMTEST_BAD_ARGUMENT;
    // As with results, the test's name stays the run's own memory.
    const failure& found = run->judged.first_failures[index];
    *out = {found.test.c_str(), found.length, found.p, found.q};
    return STREAMTEST_OK;
}

const char* streamtest_text(const streamtest_run* run)
{
    return run == nullptr ? "" : run->text.c_str();
}

const char* streamtest_json(const streamtest_run* run)
{
    return run == nullptr ? "" : run->json.c_str();
}

const char* streamtest_version(void)
{
    return STREAMTEST_VERSION;
}

}  // extern "C"
