// How honest the battery's verdicts are on ideal streams.
// 1. Each test's p-values at 256 KiB, 1 MiB and 4 MiB over many streams
//    (default 10,000): a Kolmogorov-Smirnov test of their uniformity, per
//    test, fold and length (a discrete statistic by its tail rates instead).
//    Goal: every p above 0.001 over the number of such tests (Bonferroni).
// 2. Whole runs to 16 MiB (or the length given) as streamtest runs them
//    (stopping at a failure), over many streams (default 2,000): how many
//    are FAILED and SUSPECT. Goal: at most 1 FAILED in 1,000 streams.
// Both read the streams as words of 8 bits, or of the width given.
// The streams alternate between xoshiro256** (Blackman and Vigna), seeded
// apart for each, and the system's random source (getrandom). Streams run
// side by side, one test thread each.
// Usage: calibration [streams to 4 MiB [streams to 16 MiB [threads [word bits [MiB]]]]]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/random.h>
#include <thread>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/stream_tests/uniformity.h"
#include "bench/stream_tests/xoshiro256.h"
#include "stream_tests/tests/uniformity.h"
#include "streams/lengths.h"
#include "streamtest/judgement.h"
#include "streamtest/run_tests.h"

namespace {

class xoshiro_source : public byte_source {
public:
    explicit xoshiro_source(uint64_t seed) : generator_(seed) {}
    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string&) override
    {
        for (uint32_t at = 0; at < count; at += 8) {
            const uint64_t value = generator_.next();
            std::memcpy(buffer + at, &value, 8);
        }
        got = count;
    }
    bool may_wait() const override { return false; }

private:
    xoshiro256_star_star generator_;
};

class system_source : public byte_source {
public:
    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) override
    {
        got = 0;
        while (got < count) {
            const ssize_t read = getrandom(buffer + got, count - got, 0);
            if (read <= 0) {
                problem = "getrandom failed";
                return;
            }
            got += static_cast<uint32_t>(read);
        }
    }
    bool may_wait() const override { return false; }
};

std::shared_ptr<byte_source> ideal_source(uint64_t stream)
{
    if (stream % 2 == 0)
        return std::make_shared<xoshiro_source>(stream * 7919 + 17);
    return std::make_shared<system_source>();
}

// Runs `count` streams on `threads` threads, calling `each(stream)`.
template <typename work> void side_by_side(uint64_t count, unsigned threads, work each)
{
    std::atomic<uint64_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (uint64_t stream; (stream = next++) < count;)
                each(stream);
        });
    for (std::thread& thread : pool)
        thread.join();
}

}  // namespace

int main(int argc, char** argv)
{
    const uint64_t small_streams = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000;
    const uint64_t long_streams = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2000;
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 4;
    const int word_bits = argc > 4 ? std::atoi(argv[4]) : 8;
    const uint64_t run_mib = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 16;
    std::printf("load %s; %u streams side by side, %d-bit words\n\n", load_average().c_str(), threads, word_bits);

    // 1. p-values at small lengths.
    auto start = bench_clock::now();
    std::mutex lock;
    const std::vector<uint64_t> small = {256 << 10, 1 << 20, 4 << 20};
    std::map<std::string, std::vector<double>> p_values, q_values;  // by length and test
    std::vector<std::string> order;
    side_by_side(small_streams, threads, [&](uint64_t stream) {
        const run_outcome outcome = run_tests(ideal_source(stream), {small, word_bits, 1}, {});
        std::lock_guard<std::mutex> hold(lock);
        for (const length_results& length : outcome.lengths) {
            for (const test_result& result : length.results) {
                const std::string key = describe_length(length.bytes) + ": " + result.name;
                if (!p_values.count(key))
                    order.push_back(key);
                p_values[key].push_back(result.p);
                q_values[key].push_back(result.q);
            }
        }
    });
    std::printf("each test's p-values at each length over %llu streams (%.0f s):\n",
                static_cast<unsigned long long>(small_streams), seconds_since(start));
    const double goal = order.empty() ? 0 : 0.001 / static_cast<double>(order.size());
    bool uniform = true;
    for (const std::string& key : order) {
        // A statistic of few counts (a rank's classes over a handful of
        // matrices) takes few values: no KS test fits it, so it is judged
        // by how often its q falls at or below 0.001, 0.01 and 0.1, which
        // must not pass the level by more than chance allows.
        const std::vector<double>& p = p_values[key];
        std::vector<double> distinct = p;
        std::sort(distinct.begin(), distinct.end());
        const size_t values = static_cast<size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        if (static_cast<double>(values) < 0.99 * static_cast<double>(p.size())) {
            double tails = 1;
            for (const double level : {0.001, 0.01, 0.1}) {
                uint64_t in_tail = 0;
                for (const double q : q_values[key])
                    in_tail += q <= level;
                tails = std::min(tails, 3 * binomial_at_least(p.size(), in_tail, level));
            }
            uniform = uniform && tails > goal;
            std::printf("  %-50s %6zu p-values, discrete: tails p = %.3g%s\n", key.c_str(), p.size(), tails,
                        tails > goal ? "" : "  <- too often in a tail");
            continue;
        }
        const double ks = ks_upper_tail(p_values[key]);
        uniform = uniform && ks > goal;
        std::printf("  %-50s %6zu p-values, KS p = %.3g%s\n", key.c_str(), p_values[key].size(), ks,
                    ks > goal ? "" : "  <- not uniform");
    }
    std::printf("uniform p-values (every KS p above %.2g): %s\n\n", goal, uniform ? "met" : "missed");

    // 2. Whole runs.
    start = bench_clock::now();
    std::atomic<uint64_t> failed{0}, suspect{0};
    const std::vector<uint64_t> lengths = doublings(1 << 20, run_mib << 20);
    side_by_side(long_streams, threads, [&](uint64_t stream) {
        std::vector<length_results> seen;
        run_hooks hooks;
        hooks.length_done = [&](const length_results& length) {
            seen.push_back(length);
            return !judge_run(seen, lengths.size() - seen.size()).fails_at;
        };
        const run_outcome outcome = run_tests(ideal_source(stream + small_streams), {lengths, word_bits, 1}, hooks);
        const run_judgement judged = judge_run(outcome.lengths, lengths.size() - outcome.lengths.size());
        if (judged.verdict == rule_verdict::failed) {
            ++failed;
            std::lock_guard<std::mutex> hold(lock);
            std::printf("  stream %llu FAILED at %s: %s, p = %.3g\n", static_cast<unsigned long long>(stream),
                        describe_length(*judged.fails_at).c_str(), judged.first_failures[0].test.c_str(),
                        judged.first_failures[0].p);
        } else if (judged.verdict == rule_verdict::suspect) {
            ++suspect;
        }
    });
    const double rate = static_cast<double>(failed) / static_cast<double>(long_streams);
    std::printf("runs to %s over %llu streams (%.0f s): %llu FAILED, %llu SUSPECT; false alarms %.4f, "
                "goal at most 0.001: %s\n",
                describe_length(lengths.back()).c_str(), static_cast<unsigned long long>(long_streams),
                seconds_since(start), static_cast<unsigned long long>(failed.load()),
                static_cast<unsigned long long>(suspect.load()), rate, rate <= 0.001 ? "met" : "missed");
    return 0;
}
