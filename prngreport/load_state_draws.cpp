/*
 * Draws each row's picture and sample in separate forked children and gathers them from shared
 * memory. A child starts with a copy of this process's state, so generators already used here
 * would not start from their state at load. The parent reads the slots only after run_forked has
 * seen the children end, and gives each drawing either its bytes or a problem.
 */
#include "prngreport/load_state_draws.h"

#include <cstring>
#include <functional>

#include "generators/output_forms.h"
#include "prngreport/forked.h"
#include "prngreport/picture.h"

namespace {

// One row's part of the memory shared with the children.
struct shared_row {
    uint32_t picture_failed_refills;
    uint32_t sample_failed_refills;
    uint8_t pixels[picture_pixels];
    uint8_t sample[sample_size];
};

const char* const failed_source = "the system's random source failed while it was drawn";

}  // namespace

std::vector<drawn_row> draw_from_load_state(const std::vector<const generator_row*>& rows, unsigned jobs)
{
    // The extra byte keeps the size above zero when there are no rows, since an empty mapping
    // fails.
    shared_memory memory(sizeof(shared_row) * rows.size() + 1);
    auto* shared = reinterpret_cast<shared_row*>(memory.bytes());

    // A picture and a sample of the same row each need the state at load,
    // so each has a child of its own.
    std::vector<std::function<void()>> tasks;
    // Runs parallel to tasks: entry t tells which row and which drawing endings[t] belongs to.
    std::vector<std::pair<size_t, bool>> task_of;  // row index, true for the picture
    for (size_t i = 0; i < rows.size(); ++i) {
        const generator_row& row = *rows[i];
        shared_row& slot = shared[i];
        if (has_picture(row)) {
            tasks.push_back([&row, &slot] {
                // The child inherits the counter's value from this process, so only the difference
                // belongs to this drawing.
                const uint32_t failed_before = csp_failed_refills();
                plot_picture(row, slot.pixels);
                slot.picture_failed_refills = csp_failed_refills() - failed_before;
            });
            task_of.push_back({i, true});
        }
        tasks.push_back([&row, &slot] {
            const uint32_t failed_before = csp_failed_refills();
            fill_sample_form(row, slot.sample, sample_size);
            slot.sample_failed_refills = csp_failed_refills() - failed_before;
        });
        task_of.push_back({i, false});
    }
    const std::vector<std::string> endings = run_forked(tasks, jobs);

    std::vector<drawn_row> drawn(rows.size());
    for (size_t t = 0; t < tasks.size(); ++t) {
        const auto [i, picture] = task_of[t];
        const shared_row& slot = shared[i];
        std::string problem;
        // The ending is checked first: a child that died early may have left its failure count at
        // zero, with the bytes half written.
        if (!endings[t].empty())
            problem = "its child " + endings[t];
        else if ((picture ? slot.picture_failed_refills : slot.sample_failed_refills) != 0)
            problem = failed_source;
        if (picture) {
            drawn[i].picture_problem = problem;
            // On a problem the bytes are not copied, so a partial drawing never reaches the
            // caller.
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
