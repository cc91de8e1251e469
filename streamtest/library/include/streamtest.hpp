// streamtest as a C++20 library: any std::uniform_random_bit_generator
// (std::mt19937, a class of your own) tested in this process by the battery
// of the streamtest program, with the results as plain values.
//
//     std::mt19937 generator;
//     streamtest::report found = streamtest::test_generator(generator, {.to = 64 << 20});
//     std::cout << found.text;       // the lines streamtest prints
//     if (found.fails_at) ...        // the first failing length, in bytes
//
// Headers only, over the C API of streamtest.h (so no C++ type crosses the
// library's boundary); link with -lstreamtest. A generator whose values are
// every 8-, 16-, 32- or 64-bit word is tested as words of that width, least
// significant byte first, as `streamtest --word W` tests them. Any other is
// read k bits a call, the largest power of two its range holds, and tested
// as bytes (a value past the last whole multiple of 2^k is drawn again, so
// that the bits stay uniform).
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "streamtest.h"

namespace streamtest {

struct options {
    // 8, 16, 32 or 64; 0: the stream's own (a generator's word, else bytes).
    int word_bits = 0;
    std::uint64_t from = std::uint64_t{1} << 20;
    std::uint64_t to = std::uint64_t{1} << 30;
    bool keep_going = false;
    unsigned jobs = 0;  // 0: a thread per processor
    std::string name = "stream";
    std::stop_token stop{};  // a stop asked ends the run, with what it found
};

struct result {
    std::string test;
    double p = 0.5, q = 1, adjusted_q = 1;
};

struct length {
    std::uint64_t bytes = 0;
    std::vector<result> results;
};

struct failure {
    std::string test;
    std::uint64_t length = 0;
    double p = 0.5, q = 1;
};

struct report {
    std::string verdict;  // PASSED, SUSPECT, FAILED or UNTESTED
    std::optional<std::uint64_t> fails_at;
    std::uint64_t tested_to = 0;
    std::uint64_t bytes_read = 0;
    bool ended_early = false;  // the stream ended before options::to
    bool stopped = false;      // options::stop ended the run
    std::vector<length> lengths;
    std::vector<failure> first_failures;  // at fails_at, the most extreme first
    std::string text;                     // streamtest's lines
    std::string json;                     // streamtest --json's object
};

// A setting out of range, or a fault inside the battery.
class error : public std::runtime_error {
public:
    error(int status, const std::string& what) : std::runtime_error(what), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

namespace detail {

struct run_deleter {
    void operator()(streamtest_run* run) const { streamtest_free(run); }
};
using run_handle = std::unique_ptr<streamtest_run, run_deleter>;

inline void check(streamtest_run* run, int status)
{
    if (status != STREAMTEST_OK)
        throw error(status, streamtest_error(run));
}

// A fill of any callable, its exception held until the run is over.
template <typename Fill> struct held_fill {
    Fill& fill;
    std::exception_ptr thrown;

    static std::size_t call(void* context, unsigned char* buffer, std::size_t count)
    {
        auto& self = *static_cast<held_fill*>(context);
        try {
            return self.fill(buffer, count);
        } catch (...) {
            self.thrown = std::current_exception();
            return 0;
        }
    }
};

inline report read_report(const streamtest_run* run, int status)
{
    report out;
    out.verdict = streamtest_verdict(run);
    if (const std::uint64_t at = streamtest_fails_at(run); at != 0)
        out.fails_at = at;
    out.tested_to = streamtest_tested_to(run);
    out.bytes_read = streamtest_bytes_read(run);
    out.ended_early = status == STREAMTEST_ENDED_EARLY;
    out.stopped = status == STREAMTEST_STOPPED;
    for (std::size_t l = 0; l < streamtest_length_count(run); ++l) {
        length each{streamtest_length_bytes(run, l), {}};
        for (std::size_t r = 0; r < streamtest_result_count(run, l); ++r) {
            streamtest_result found;
            streamtest_get_result(run, l, r, &found);
            each.results.push_back({found.test, found.p, found.q, found.adjusted_q});
        }
        out.lengths.push_back(std::move(each));
    }
    for (std::size_t f = 0; f < streamtest_failure_count(run); ++f) {
        streamtest_failure found;
        streamtest_get_failure(run, f, &found);
        out.first_failures.push_back({found.test, found.length, found.p, found.q});
    }
    out.text = streamtest_text(run);
    out.json = streamtest_json(run);
    return out;
}

// The width of a generator whose values are every word of 8, 16, 32 or 64
// bits; 0 for any other.
template <typename G> constexpr int full_word_bits()
{
    if constexpr (G::min() != 0)
        return 0;
    else if constexpr (G::max() == 0xff)
        return 8;
    else if constexpr (G::max() == 0xffff)
        return 16;
    else if constexpr (G::max() == 0xffffffff)
        return 32;
    else if constexpr (G::max() == 0xffffffffffffffff)
        return 64;
    else
        return 0;
}

// Each value a word, least significant byte first; a word cut at the end
// of a buffer is finished at the start of the next.
template <typename G, int bits> struct word_writer {
    G& generator;
    std::uint64_t pending = 0;
    int pending_bytes = 0;

    std::size_t operator()(unsigned char* buffer, std::size_t count)
    {
        std::size_t at = 0;
        for (; pending_bytes > 0 && at < count; --pending_bytes, pending >>= 8)
            buffer[at++] = static_cast<unsigned char>(pending);
        for (; count - at >= bits / 8; at += bits / 8) {
            const auto word = static_cast<std::uint64_t>(generator());
            for (int b = 0; b < bits / 8; ++b)
                buffer[at + b] = static_cast<unsigned char>(word >> (8 * b));
        }
        if (at < count) {
            pending = static_cast<std::uint64_t>(generator());
            for (pending_bytes = bits / 8; at < count; --pending_bytes, pending >>= 8)
                buffer[at++] = static_cast<unsigned char>(pending);
        }
        return count;
    }
};

// Each value's low k bits (2^k the largest power of two in the range), one
// after another from each byte's lowest bit. Every generator of 64-bit
// range is a word writer's, so the range here fits in 64 bits.
template <typename G> struct bit_writer {
    static constexpr std::uint64_t range = static_cast<std::uint64_t>(G::max() - G::min()) + 1;
    static constexpr int k = std::bit_width(range) - 1;
    // The values below this are used; the rest are drawn again.
    static constexpr std::uint64_t whole = (range >> k) << k;

    G& generator;
    std::uint64_t held = 0;  // bits not yet written, fewer than 40
    int held_bits = 0;
    std::uint64_t later = 0;  // the high bits of a value past 32, pushed once the held ones are out
    int later_bits = 0;

    void push(std::uint64_t bits, int count)
    {
        held |= bits << held_bits;
        held_bits += count;
    }

    std::size_t operator()(unsigned char* buffer, std::size_t count)
    {
        for (std::size_t at = 0; at < count;) {
            if (held_bits >= 8) {
                buffer[at++] = static_cast<unsigned char>(held);
                held >>= 8;
                held_bits -= 8;
            } else if (later_bits > 0) {
                push(later, later_bits);
                later_bits = 0;
            } else {
                std::uint64_t drawn;
                do
                    drawn = static_cast<std::uint64_t>(generator() - G::min());
                while (drawn >= whole);
                drawn &= (std::uint64_t{1} << k) - 1;
                // At most 32 bits a push, so that the held ones stay below 64.
                push(drawn & 0xffffffff, k > 32 ? 32 : k);
                if (k > 32) {
                    later = drawn >> 32;
                    later_bits = k - 32;
                }
            }
        }
        return count;
    }
};

}  // namespace detail

// Tests the stream that `fill(buffer, count)` writes: up to `count` bytes,
// giving how many it wrote, 0 at the stream's end. It runs on a thread of
// the run's own, one call at a time; what it throws ends the stream and is
// thrown again here once the run is over.
template <typename Fill>
requires std::invocable<Fill&, unsigned char*, std::size_t> report test_stream(Fill&& fill,
                                                                               const options& settings = {})
{
    detail::run_handle run(streamtest_new());
    if (!run)
        throw std::bad_alloc();
    detail::check(run.get(), streamtest_set_word(run.get(), settings.word_bits != 0 ? settings.word_bits : 8));
    detail::check(run.get(), streamtest_set_lengths(run.get(), settings.from, settings.to));
    detail::check(run.get(), streamtest_set_keep_going(run.get(), settings.keep_going ? 1 : 0));
    detail::check(run.get(), streamtest_set_jobs(run.get(), settings.jobs));
    detail::check(run.get(), streamtest_set_name(run.get(), settings.name.c_str()));

    detail::held_fill<std::remove_reference_t<Fill>> held{fill, nullptr};
    int status;
    {
        std::stop_callback on_stop(settings.stop, [&run] { streamtest_stop(run.get()); });
        status = streamtest_test(run.get(), &decltype(held)::call, &held);
    }
    if (held.thrown)
        std::rethrow_exception(held.thrown);
    if (status != STREAMTEST_OK && status != STREAMTEST_ENDED_EARLY && status != STREAMTEST_STOPPED)
        detail::check(run.get(), status);
    return detail::read_report(run.get(), status);
}

// Tests the generator's values from its present state on (it is advanced
// by every value the run draws).
template <std::uniform_random_bit_generator G> report test_generator(G& generator, options settings = {})
{
    constexpr int bits = detail::full_word_bits<G>();
    if constexpr (bits != 0) {
        if (settings.word_bits == 0)
            settings.word_bits = bits;
        return test_stream(detail::word_writer<G, bits>{generator}, settings);
    } else {
        return test_stream(detail::bit_writer<G>{generator}, settings);
    }
}

}  // namespace streamtest
