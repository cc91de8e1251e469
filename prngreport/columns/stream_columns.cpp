#include "prngreport/columns/stream_columns.h"

#include <chrono>
#include <cstdint>

#include "generators/output_forms.h"
#include "platform/error_output.h"
#include "prngreport/columns/ent.h"
#include "prngreport/columns/picture.h"
#include "prngreport/columns/frequency_picture.h"
#include "prngreport/process/pipeline.h"
#include "timing/spread.h"

namespace {

uint32_t word_at(const std::string& bytes, size_t index)
{
    return static_cast<uint8_t>(bytes[2 * index]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[2 * index + 1])) << 8;
}

// One epoch: the stream read from its start until rate_bytes are in. Gives
// the bytes, or "" with the problem set.
std::string read_stream(const std::vector<std::string>& command, double seconds, double& rate, std::string& problem)
{
    pipeline_limits limits{seconds, rate_bytes};
    limits.cap_is_enough = true;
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
    rate = static_cast<double>(rate_bytes) / elapsed / 1e6;
    return std::move(run.output);
}

}  // namespace

std::vector<std::string> stream_command(const generator_report& line, const std::string& samplestream)
{
    if (line.row == nullptr)
        return {"/bin/sh", "-c", line.command};
    return {samplestream, line.row->name, "--form", "sample"};
}

picture_figures picture_of_words(const std::string& bytes)
{
    std::vector<uint8_t> pixels(picture_pixels, 0);
    for (size_t pair = 0; pair < picture_pairs; ++pair)
        pixels[(word_at(bytes, 2 * pair + 1) % picture_side) * picture_side + word_at(bytes, 2 * pair) % picture_side] = 1;
    std::vector<uint64_t> black(large_pixels / 64, 0);
    for (size_t pair = 0; pair < large_pairs; ++pair) {
        const uint64_t at = uint64_t{word_at(bytes, 2 * pair + 1) % large_side} * large_side +
                            word_at(bytes, 2 * pair) % large_side;
        black[at / 64] |= uint64_t{1} << (at % 64);
    }
    std::vector<uint8_t> spectrum(spectrum_pixels);
    draw_spectrum(black, spectrum.data());
    return picture_of(pixels.data(), white_pixels_of(black), spectrum.data());
}

void measure_streams(std::vector<generator_report>& lines, const std::string& samplestream, unsigned epochs,
                     const std::string& ent, const deadlines& limits)
{
    static_assert(rate_bytes >= 4 * large_pairs && rate_bytes >= 4 * picture_pairs && rate_bytes >= sample_size);
    for (generator_report& line : lines) {
        const std::vector<std::string> command = stream_command(line, samplestream);
        std::string first;
        for (unsigned epoch = 0; epoch < epochs && line.rate.problem.empty(); ++epoch) {
            double rate = 0;
            std::string bytes = read_stream(command, limits.stream(), rate, line.rate.problem);
            if (epoch == 0)
                first = std::move(bytes);
            if (line.rate.problem.empty())
                line.rate.figures.push_back(rate);
        }
        if (!line.rate.problem.empty()) {
            line.rate.figures.clear();
            write_error_line(("prngreport: " + line.name + ": " + line.rate.problem).c_str());
        } else {
            const spread epochs_spread = spread_of(line.rate.figures);
            line.rate.measured = true;
            line.rate.median = epochs_spread.median;
            line.rate.min = epochs_spread.least;
            line.rate.max = epochs_spread.greatest;
        }
        if (line.row != nullptr)
            continue;
        // A user's stream: what this process cannot draw itself it reads.
        if (first.empty()) {
            line.picture.problem = line.rate.problem;
            line.ent.state = ent_figures::failed;
            line.ent.problem = line.rate.problem;
            continue;
        }
        line.picture = picture_of_words(first);
        if (!ent.empty())
            line.ent = run_ent(ent, reinterpret_cast<const uint8_t*>(first.data()), sample_size, limits.ent());
        if (line.ent.state == ent_figures::failed)
            write_error_line(("prngreport: " + line.name + ": " + line.ent.problem).c_str());
    }
}
