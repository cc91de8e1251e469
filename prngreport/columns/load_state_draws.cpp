#include "prngreport/columns/load_state_draws.h"

#include <cstring>
#include <functional>

#include "generators/output_forms.h"
#include "generators/source_held.h"
#include "platform/error_output.h"
#include "prngreport/columns/ent.h"
#include "prngreport/columns/picture.h"
#include "prngreport/process/forked.h"

namespace {

// One row's part of the memory shared with the children.
struct shared_row {
    bool picture_source_failed;
    bool sample_source_failed;
    uint8_t pixels[picture_pixels];
    uint8_t sample[sample_size];
};

const char* const failed_source = "the system's random source failed while it was drawn";

}  // namespace

std::vector<drawn_row> draw_from_load_state(const std::vector<const generator_row*>& rows, unsigned jobs)
{
    shared_memory memory(sizeof(shared_row) * rows.size() + 1);
    auto* shared = reinterpret_cast<shared_row*>(memory.bytes());

    // A picture and a sample of the same row each need the state at load,
    // so each has a child of its own.
    std::vector<std::function<void()>> tasks;
    std::vector<std::pair<size_t, bool>> task_of;  // row index, true for the picture
    for (size_t i = 0; i < rows.size(); ++i) {
        const generator_row& row = *rows[i];
        shared_row& slot = shared[i];
        if (has_picture(row)) {
            tasks.push_back([&row, &slot] {
                slot.picture_source_failed = !source_held_through([&] { plot_picture(row, slot.pixels); });
            });
            task_of.push_back({i, true});
        }
        tasks.push_back([&row, &slot] {
            slot.sample_source_failed = !source_held_through([&] { fill_sample_form(row, slot.sample, sample_size); });
        });
        task_of.push_back({i, false});
    }
    const std::vector<std::string> endings = run_forked(tasks, jobs);

    std::vector<drawn_row> drawn(rows.size());
    for (size_t t = 0; t < tasks.size(); ++t) {
        const auto [i, picture] = task_of[t];
        const shared_row& slot = shared[i];
        std::string problem;
        if (!endings[t].empty())
            problem = "its child " + endings[t];
        else if (picture ? slot.picture_source_failed : slot.sample_source_failed)
            problem = failed_source;
        if (picture) {
            drawn[i].picture_problem = problem;
            if (problem.empty())
                drawn[i].pixels.assign(slot.pixels, slot.pixels + picture_pixels);
        } else {
            drawn[i].sample_problem = problem;
            if (problem.empty())
                drawn[i].sample.assign(slot.sample, slot.sample + sample_size);
        }
    }
    return drawn;
}

void draw_pictures_and_samples(std::vector<generator_report>& lines, unsigned jobs, const std::string& ent,
                               double ent_seconds)
{
    std::vector<const generator_row*> rows;
    for (const generator_report& line : lines)
        rows.push_back(line.row);
    const std::vector<drawn_row> drawn = draw_from_load_state(rows, jobs);
    for (size_t i = 0; i < lines.size(); ++i) {
        generator_report& line = lines[i];
        if (!drawn[i].pixels.empty())
            line.picture = picture_of(drawn[i].pixels.data());
        else
            line.picture.problem = drawn[i].picture_problem;
        if (!drawn[i].sample_problem.empty()) {
            line.ent.state = ent_figures::failed;
            line.ent.problem = drawn[i].sample_problem;
        } else if (!ent.empty()) {
            line.ent = run_ent(ent, drawn[i].sample.data(), drawn[i].sample.size(), ent_seconds);
        }
        if (line.ent.state == ent_figures::failed)
            write_error_line(("prngreport: " + std::string(line.row->name) + ": " + line.ent.problem).c_str());
    }
}
