/*
 * Measures how fast each generator's stream can be read, and gets the picture and ent figures of
 * user streams and files. measure_streams lists one read per generator and epoch, runs the reads
 * in forked children through read_stream, and gathers rates and problems from shared memory once
 * they have ended. The reader of a user stream's first epoch also plots it and keeps its sample,
 * so the parent can finish those columns without the stream's bytes. Files are not timed:
 * measure_file reads their first bytes in this process and plots them by the same plot_words and
 * picture_of_plot.
 */
#include "prngreport/columns/stream_columns.h"
#include "prngreport/messages/say.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "generators/output_forms.h"
#include "platform/error_output.h"
#include "prngreport/columns/ent.h"
#include "prngreport/columns/frequency_picture.h"
#include "prngreport/columns/picture.h"
#include "prngreport/process/forked.h"
#include "prngreport/process/pipeline.h"
#include "timing/spread.h"

namespace {

// Joins two bytes with the low one first: 0x34 0x12 gives 0x1234. The casts to uint8_t matter
// where char is signed, since a byte such as 0xFF would otherwise spread its sign over the upper
// bits.
uint32_t word_at(const std::string& bytes, size_t index)
{
    return static_cast<uint8_t>(bytes[2 * index]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[2 * index + 1]))
                                                        << 8;
}

// One epoch: the stream read from its start until rate_bytes are in. Gives
// the bytes, or "" with the problem set.
std::string read_stream(const std::vector<std::string>& command, double seconds, double& rate, std::string& problem)
{
    pipeline_limits limits{seconds, rate_bytes};
    // Reaching rate_bytes is the normal end of a read, as a stream need not end by itself. For the
    // same reason a writer's exit is described only when too few bytes came in.
    limits.cap_is_enough = true;
    // The clock covers the whole pipeline run, so the rate includes the time taken to start the
    // command.
    const auto start = std::chrono::steady_clock::now();
    pipeline_run run = run_pipeline({{command}}, {}, limits);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const child_outcome& writer = run.children[0];
    if (!run.stopped.empty())
        problem = "the stream " + run.stopped + " with " + std::to_string(run.output.size()) + " of its first " +
                  std::to_string(rate_bytes) + " bytes in";
    else if (!writer.started)
        problem = "the stream could not be started: " + writer.start_error;
    else if (run.output.size() < rate_bytes)
        problem = "the stream ended after " + std::to_string(run.output.size()) + " bytes (" + describe_ending(writer) +
                  (writer.errors.empty() ? "" : ": " + writer.errors.substr(0, writer.errors.find('\n'))) + ")";
    if (!problem.empty())
        return "";
    // In millions of bytes a second: 200,000,000 bytes in 0.5 s would give 400. On a failure
    // `rate` is left untouched, and the caller's slot keeps what it held.
    rate = static_cast<double>(rate_bytes) / elapsed / 1e6;
    // The output is a member of `run`, not a local variable, so without the move the return would
    // copy the whole stream.
    return std::move(run.output);
}

// A file's first bytes, read here: what its picture and its sample take.
// Gives "" with the problem set where it cannot be read whole.
std::string read_file_start(const std::string& path, uint64_t bytes, std::string& problem)
{
    std::string text(bytes, '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = "cannot read " + path + ": " + std::strerror(errno);
        return "";
    }
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (got < text.size()) {
        problem = "the file gave " + std::to_string(got) + " of its first " + std::to_string(bytes) + " bytes";
        return "";
    }
    return text;
}

// A file's columns: its picture and ent's figures where it is long enough
// for them. It has no rate: no generator of it runs here to be timed.
void measure_file(generator_report& generator, const std::string& ent, const deadlines& limits)
{
    // A point takes two 16-bit words, 4 bytes, so the large area's 4096 * 4096 points need
    // 67,108,864 bytes.
    const uint64_t picture_bytes = 4 * large_pairs;
    std::string problem;
    // Asks for no more than the file holds, so a short file is not a read error here; the length
    // checks below then decide which columns it can fill.
    const std::string bytes = read_file_start(
        generator.file, std::min<uint64_t>(generator.file_bytes, std::max<uint64_t>(picture_bytes, sample_size)),
        problem);
    if (!problem.empty()) {
        generator.picture.problem = generator.ent.problem = problem;
        generator.ent.state = ent_figures::failed;
        say(generator.name + ": " + problem);
        return;
    }
    if (bytes.size() >= picture_bytes) {
        std::vector<uint8_t> pixels(picture_pixels);
        std::vector<uint64_t> hit(large_pixels / 64);
        plot_words(bytes, pixels.data(), hit.data());
        generator.picture = picture_of_plot(pixels.data(), hit.data());
    } else {
        generator.picture.problem = too_short_text(picture_bytes, generator.file_bytes);
        generator.picture.too_short = true;
    }
    // A short file gets a problem text but its ent state is not set to failed, and nothing is said
    // about it.
    if (bytes.size() < sample_size) {
        generator.ent.problem = too_short_text(sample_size, generator.file_bytes);
    } else if (!ent.empty()) {
        generator.ent = run_ent(ent, reinterpret_cast<const uint8_t*>(bytes.data()), sample_size, limits.ent());
        if (generator.ent.state == ent_figures::failed)
            say(generator.name + ": " + generator.ent.problem);
    }
}

}  // namespace

// A generator without a row is the user's own command and goes through the shell, so it may hold
// pipes or quotes; a row of the suite is streamed by name through samplestream in its sample form.
std::vector<std::string> stream_command(const generator_report& generator, const std::string& samplestream)
{
    if (generator.row == nullptr)
        return {"/bin/sh", "-c", generator.command};
    return {samplestream, generator.row->name, "--form", "sample"};
}

// `bytes` must hold at least 4 * large_pairs bytes, as nothing here checks its length. Both areas
// are plotted from the start of the same bytes, the small one using only the first 2,097,152
// pairs.
void plot_words(const std::string& bytes, uint8_t* pixels, uint64_t* hit)
{
    std::fill(pixels, pixels + picture_pixels, 0);
    // The first word of a pair is x and the second y, each reduced to the side: words 513 and 2
    // give x = 1, y = 2 and so byte 2 * 512 + 1 = 1025.
    for (size_t pair = 0; pair < picture_pairs; ++pair)
        pixels[(word_at(bytes, 2 * pair + 1) % picture_side) * picture_side + word_at(bytes, 2 * pair) % picture_side] =
            1;
    std::fill(hit, hit + large_pixels / 64, 0);
    for (size_t pair = 0; pair < large_pairs; ++pair) {
        const uint64_t at =
            uint64_t{word_at(bytes, 2 * pair + 1) % large_side} * large_side + word_at(bytes, 2 * pair) % large_side;
        // One bit per pixel: words 4097 and 1 give x = 1, y = 1, so pixel 4097, which is bit 1 of
        // hit[64].
        hit[at / 64] |= uint64_t{1} << (at % 64);
    }
}

picture_figures picture_of_plot(const uint8_t* pixels, const uint64_t* hit)
{
    const std::vector<uint64_t> black(hit, hit + large_pixels / 64);
    std::vector<uint8_t> spectrum(spectrum_pixels);
    draw_spectrum(black, spectrum.data());
    return picture_of(pixels, white_pixels_of(black), spectrum.data());
}

// Eight jobs give two streams and one or two jobs still give one, as the division alone would
// yield 0.
unsigned streams_at_once(unsigned jobs)
{
    return std::max(1u, jobs / 3);
}

void measure_streams(std::vector<generator_report>& generators, const std::string& samplestream, unsigned epochs,
                     const std::string& ent, const deadlines& limits, unsigned at_once)
{
    // One read of rate_bytes must be long enough for the plots and the sample, because plot_words
    // and the memcpy below take their bytes from it without a length check.
    static_assert(rate_bytes >= 4 * large_pairs && rate_bytes >= 4 * picture_pairs && rate_bytes >= sample_size);
    // Epoch by epoch, every generator in turn, as the cost is timed: a burst
    // of load from elsewhere lands on one epoch of many generators.
    struct epoch_run {
        size_t generator;
        unsigned epoch;
    };
    // Two generators and two epochs give the order (0,0), (1,0), (0,1), (1,1), written as
    // generator and epoch. Files get no runs.
    std::vector<epoch_run> runs;
    for (unsigned epoch = 0; epoch < epochs; ++epoch)
        for (size_t i = 0; i < generators.size(); ++i)
            if (generators[i].file.empty())
                runs.push_back({i, epoch});
    // Each read in a child of its own: readers that shared this process's
    // memory would slow each other at every page they take.
    struct run_slot {
        double rate;
        // A fixed array, because a std::string here would point into the child's own memory, which
        // the parent cannot read. snprintf cuts a longer text to 479 characters.
        char problem[480];
    };
    shared_memory slots(sizeof(run_slot) * runs.size() + 1);
    auto* slot = reinterpret_cast<run_slot*>(slots.bytes());
    shared_memory failures(generators.size() + 1);
    // One flag per generator, set by whichever child first sees it fail. Children run at the same
    // time and share it, hence the atomic access; a read already under way when the flag is set
    // still runs to its end.
    uint8_t* failed = failures.bytes();
    // A user's stream's first epoch is plotted, and its sample kept, by its
    // reader, for what this process cannot draw itself.
    struct first_epoch {
        uint8_t pixels[picture_pixels];
        uint64_t hit[large_pixels / 64];
        uint8_t sample[sample_size];
    };
    // Gives the index into `first`, and means something only for generators without a row; the
    // others keep 0 and must not use it.
    std::vector<size_t> kept_at(generators.size(), 0);
    size_t user_streams = 0;
    for (size_t i = 0; i < generators.size(); ++i)
        if (generators[i].row == nullptr)
            kept_at[i] = user_streams++;
    shared_memory firsts(sizeof(first_epoch) * user_streams + 1);
    auto* first = reinterpret_cast<first_epoch*>(firsts.bytes());
    std::vector<std::function<void()>> tasks;
    // r is captured by value because the tasks run after the loop is over; the rest is captured by
    // reference and stays alive until run_forked returns.
    for (size_t r = 0; r < runs.size(); ++r)
        tasks.push_back([&, r] {
            const epoch_run run = runs[r];
            // A stream that failed once is not read again.
            if (std::atomic_ref<uint8_t>(failed[run.generator]).load() != 0)
                return;
            std::string problem;
            const std::string bytes = read_stream(stream_command(generators[run.generator], samplestream),
                                                  limits.stream(), slot[r].rate, problem);
            if (!problem.empty()) {
                std::atomic_ref<uint8_t>(failed[run.generator]).store(1);
                std::snprintf(slot[r].problem, sizeof slot[r].problem, "%s", problem.c_str());
            } else if (run.epoch == 0 && generators[run.generator].row == nullptr) {
                // Only epoch 0 writes here and each generator has its own entry, so no two
                // children write to the same one.
                first_epoch& kept = first[kept_at[run.generator]];
                plot_words(bytes, kept.pixels, kept.hit);
                std::memcpy(kept.sample, bytes.data(), sample_size);
            }
        });
    const std::vector<std::string> endings = run_forked(tasks, at_once);

    std::vector<bool> first_read(generators.size(), false);
    for (size_t r = 0; r < runs.size(); ++r) {
        const epoch_run& run = runs[r];
        rate_figures& rate = generators[run.generator].rate;
        // A reader that died may have left no text in its slot, so its ending takes precedence.
        const std::string problem = !endings[r].empty() ? "its reader " + endings[r] : std::string(slot[r].problem);
        // The first epoch that failed says why; later ones were not read.
        if (rate.problem.empty() && !problem.empty())
            rate.problem = problem;
        // A skipped run leaves its slot as it began and must read as no problem and rate 0, which
        // this test passes over; that depends on the shared memory starting zeroed.
        if (problem.empty() && slot[r].rate > 0) {
            rate.figures.push_back(slot[r].rate);
            first_read[run.generator] = first_read[run.generator] || run.epoch == 0;
        }
    }
    for (size_t i = 0; i < generators.size(); ++i) {
        generator_report& generator = generators[i];
        if (!generator.file.empty()) {
            measure_file(generator, ent, limits);
            continue;
        }
        // One failed epoch discards the generator's other rates too, so a median is never taken
        // over fewer epochs than were asked for.
        if (!generator.rate.problem.empty()) {
            generator.rate.figures.clear();
            say(generator.name + ": " + generator.rate.problem);
        } else if (!generator.rate.figures.empty()) {
            const spread epochs_spread = spread_of(generator.rate.figures);
            generator.rate.measured = true;
            generator.rate.median = epochs_spread.median;
            generator.rate.min = epochs_spread.least;
            generator.rate.max = epochs_spread.greatest;
        }
        if (generator.row != nullptr)
            continue;
        // A user's stream: what this process cannot draw itself it reads.
        if (!first_read[i]) {
            generator.picture.problem = generator.rate.problem;
            generator.ent.state = ent_figures::failed;
            generator.ent.problem = generator.rate.problem;
            continue;
        }
        const first_epoch& kept = first[kept_at[i]];
        generator.picture = picture_of_plot(kept.pixels, kept.hit);
        if (!ent.empty())
            generator.ent = run_ent(ent, kept.sample, sample_size, limits.ent());
        if (generator.ent.state == ent_figures::failed)
            say(generator.name + ": " + generator.ent.problem);
    }
}
