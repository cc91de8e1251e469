/*
 * Turns the durations kept in an output folder into expectations for new jobs. The kept results
 * become a map from key to time; that map then fills in each job's expected seconds, directly or
 * through other runs of the same test, and also yields the re-tests an earlier run led to. Sorting
 * by length relies on the expected seconds, so it belongs after they are filled in.
 */
#include "prngreport/jobs/durations.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "prngreport/jobs/result_files.h"
#include "prngreport/model/json_bytes.h"

measured_durations kept_durations(const std::string& directory)
{
    measured_durations measured;
    if (directory.empty())
        return measured;
    std::error_code error;
    // With the error code given, a missing results folder yields an empty range rather than an
    // exception, and the map stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(directory + "/results", error)) {
        if (entry.path().extension() != ".json")
            continue;
        std::string text, why;
        // Any engine's result, within the largest bound any is kept by.
        if (read_checked_file(entry.path().string(), largest_result_file_bound, text, why) != file_read::read)
            continue;
        // Parsing without exceptions turns malformed text into a discarded value, which is not an
        // object and so is skipped below.
        const nlohmann::ordered_json kept = nlohmann::ordered_json::parse(text, nullptr, false);
        std::string key;
        if (!kept.is_object() || !kept.contains("key") || !bytes_of_json(kept["key"], key))
            continue;
        const double seconds = seconds_kept(kept, "seconds");
        if (seconds > 0)
            measured[key] = {
                seconds,
                {seconds_kept(kept, "engine_processor_seconds"), seconds_kept(kept, "stream_processor_seconds")}};
    }
    return measured;
}

size_t expect_measured(std::vector<engine_job>& jobs, const measured_durations& measured)
{
    // A test's cost on one stream says most of its cost on another: the
    // generator's share is small beside the engine's own.
    struct test_runs {
        std::vector<double> walls, engines, streams;
    };
    std::map<std::string, test_runs> by_test;
    // A first pass gathers the runs of every measured job, so that an unmeasured job can borrow
    // from one later in the list. Measured keys that match no job here add nothing to the medians.
    for (const engine_job& job : jobs)
        if (const auto found = measured.find(job.key); found != measured.end()) {
            test_runs& runs = by_test[job_test(job)];
            const measured_run& run = found->second;
            // Times are kept per unit of scale: 30 s at scale 2 counts as 15, which a job at scale
            // 4 takes as 60.
            runs.walls.push_back(run.wall / job.request.scale);
            if (run.processor.known()) {
                runs.engines.push_back(run.processor.engine / job.request.scale);
                runs.streams.push_back(run.processor.stream / job.request.scale);
            }
        }
    const auto median = [](std::vector<double> seconds) {
        if (seconds.empty())
            return 0.0;
        // The vector is a copy, so reordering it is harmless. With an even count this picks the
        // upper middle: 10, 20, 30, 40 gives 30.
        std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
        return seconds[seconds.size() / 2];
    };
    size_t count = 0;
    for (engine_job& job : jobs) {
        if (const auto found = measured.find(job.key); found != measured.end()) {
            job.expected = found->second.wall;
            job.processor = found->second.processor;
            ++count;
            continue;
        }
        const auto test = by_test.find(job_test(job));
        if (test == by_test.end())
            continue;
        const double scale = job.request.scale;
        job.expected = median(test->second.walls) * scale;
        job.processor = {median(test->second.engines) * scale, median(test->second.streams) * scale};
        ++count;
    }
    return count;
}

std::vector<kept_retest> kept_retests(const engine_job& job, const measured_durations& measured)
{
    std::vector<kept_retest> retests;
    const std::string prefix = job.key + ".skip";
    // The map is sorted by key, so the keys with this prefix stand together and the first one
    // without it ends the search.
    for (auto kept = measured.lower_bound(prefix);
         kept != measured.end() && kept->first.compare(0, prefix.size(), prefix) == 0; ++kept) {
        unsigned long long skip = 0;
        int psamples = 0, end = 0;
        const std::string rest = kept->first.substr(prefix.size());
        // %n stores how far the scan got but does not add to the 2 returned. Comparing it with the
        // length refuses trailing text: "4096p100x" stops at 8 of 9 characters.
        if (std::sscanf(rest.c_str(), "%llup%d%n", &skip, &psamples, &end) == 2 &&
            static_cast<size_t>(end) == rest.size() && psamples > 0)
            retests.push_back({skip, psamples, kept->second.wall, kept->second.processor});
    }
    return retests;
}

void longest_first(std::vector<engine_job>& jobs)
{
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const engine_job& a, const engine_job& b) { return a.expected > b.expected; });
}

double floor_seconds(const std::vector<double>& seconds, unsigned slots)
{
    double total = 0, longest = 0;
    for (const double each : seconds) {
        total += each;
        longest = std::max(longest, each);
    }
    // For 10, 2, 2 and 2 seconds on 2 slots the even share is 8, so the longest job's 10 is the
    // floor. Zero slots count as one.
    return std::max(longest, total / std::max(slots, 1u));
}
