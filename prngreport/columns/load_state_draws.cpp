/*
 * Draws each suite generator's picture, large area and sample in separate forked children, then
 * turns the results into report figures. The children write into one block of shared memory, a
 * shared_row per generator, because what they write to ordinary memory is lost to the parent.
 * draw_from_load_state copies the finished slots into drawn_row values, with a problem text where
 * a child or the random source failed. draw_pictures_and_samples maps those back to the generators
 * and runs ent on the samples from this process, which itself draws nothing and so keeps its
 * generators at their loaded state.
 */
#include "prngreport/columns/load_state_draws.h"
#include "prngreport/messages/say.h"

#include <cstring>
#include <functional>

#include "generators/output_forms.h"
#include "generators/source_held.h"
#include "platform/error_output.h"
#include "prngreport/columns/ent.h"
#include "prngreport/columns/frequency_picture.h"
#include "prngreport/columns/picture.h"
#include "prngreport/process/forked.h"

namespace {

// One row's part of the memory shared with the children.
struct shared_row {
    // Indexed by drawing_kind. Each of a row's children writes its own element and its own
    // buffers, so they need no lock between them.
    bool source_failed[3];  // by draw
    uint8_t pixels[picture_pixels];
    uint64_t large_white;
    uint8_t spectrum[spectrum_pixels];
    uint8_t sample[sample_size];
};

// What a child draws of a row.
enum drawing_kind { picture_draw, large_draw, sample_draw };

const char* const failed_source = "the system's random source failed while it was drawn";

}  // namespace

std::vector<drawn_row> draw_from_load_state(const std::vector<const generator_row*>& rows, unsigned jobs)
{
    // The extra byte keeps the size above zero when no rows are given.
    shared_memory memory(sizeof(shared_row) * rows.size() + 1);
    auto* shared = reinterpret_cast<shared_row*>(memory.bytes());

    // The picture, the large area and the sample of a row each need the
    // state at load, so each has a child of its own.
    std::vector<std::function<void()>> tasks;
    // Filled in step with `tasks`, so that one index t finds the task, its row and its ending.
    std::vector<std::pair<size_t, drawing_kind>> task_of;  // row index, what it draws
    for (size_t i = 0; i < rows.size(); ++i) {
        const generator_row& row = *rows[i];
        shared_row& slot = shared[i];
        auto add = [&](drawing_kind what, auto drawing) {
            // The task runs after add has returned, so it holds `what` and `drawing` by value;
            // `slot` refers to the shared memory itself, which outlives the tasks.
            tasks.push_back([&slot, what, drawing] { slot.source_failed[what] = !source_held_through(drawing); });
            task_of.push_back({i, what});
        };
        if (has_picture(row)) {
            add(picture_draw, [&row, &slot] { plot_picture(row, slot.pixels); });
            add(large_draw, [&row, &slot] { slot.large_white = large_white_pixels(row, slot.spectrum); });
        }
        add(sample_draw, [&row, &slot] { fill_sample_form(row, slot.sample, sample_size); });
    }
    const std::vector<std::string> endings = run_forked(tasks, jobs);

    std::vector<drawn_row> drawn(rows.size());
    for (size_t t = 0; t < tasks.size(); ++t) {
        const auto [i, what] = task_of[t];
        const shared_row& slot = shared[i];
        std::string problem;
        // The child's ending is looked at before the flag, because a child that died may never
        // have reached the line that sets source_failed.
        if (!endings[t].empty())
            problem = "its child " + endings[t];
        else if (slot.source_failed[what])
            problem = failed_source;
        drawn_row& row = drawn[i];
        switch (what) {
        case picture_draw:
        case large_draw:
            // The picture and the large area share one problem text, and the first one found
            // stays: a later success does not clear it, and a later failure does not replace it.
            if (row.picture_problem.empty())
                row.picture_problem = problem;
            if (what == picture_draw && problem.empty())
                row.pixels.assign(slot.pixels, slot.pixels + picture_pixels);
            row.large_white = slot.large_white;
            if (what == large_draw && problem.empty())
                row.spectrum.assign(slot.spectrum, slot.spectrum + spectrum_pixels);
            break;
        case sample_draw:
            row.sample_problem = problem;
            if (problem.empty())
                row.sample.assign(slot.sample, slot.sample + sample_size);
            break;
        }
    }
    return drawn;
}

void draw_pictures_and_samples(std::vector<generator_report>& generators, unsigned jobs, const std::string& ent,
                               double ent_seconds)
{
    // Only the suite's own generators can be drawn from here.
    std::vector<generator_report*> drawable;
    // Holds the rows in the same order as `drawable`, so drawn[i] belongs to drawable[i] even
    // where generators without a row were passed over.
    std::vector<const generator_row*> rows;
    for (generator_report& generator : generators)
        if (generator.row != nullptr) {
            drawable.push_back(&generator);
            rows.push_back(generator.row);
        }
    const std::vector<drawn_row> drawn = draw_from_load_state(rows, jobs);
    for (size_t i = 0; i < drawable.size(); ++i) {
        generator_report& generator = *drawable[i];
        // A failure of either the picture or the large area drops both. A row that has no picture
        // arrives with no pixels and no problem, so it takes the other branch and its problem
        // stays "".
        if (drawn[i].picture_problem.empty() && !drawn[i].pixels.empty())
            generator.picture = picture_of(drawn[i].pixels.data(), drawn[i].large_white, drawn[i].spectrum.data());
        else
            generator.picture.problem = drawn[i].picture_problem;
        // A failed sample is reported as an ent failure and ent is not run on it; with no ent path
        // given, a good sample leaves the state as it was.
        if (!drawn[i].sample_problem.empty()) {
            generator.ent.state = ent_figures::failed;
            generator.ent.problem = drawn[i].sample_problem;
        } else if (!ent.empty()) {
            generator.ent = run_ent(ent, drawn[i].sample.data(), drawn[i].sample.size(), ent_seconds);
        }
        if (generator.ent.state == ent_figures::failed)
            say(generator.name + ": " + generator.ent.problem);
    }
}
