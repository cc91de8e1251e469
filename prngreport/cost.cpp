#include "prngreport/cost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sched.h>

#include "timing/time_generator.h"
#include "platform/error_output.h"
#include "prngreport/forked.h"

void summarise(cost_figures& figures)
{
    std::vector<int64_t> sorted = figures.epochs;
    if (sorted.empty())
        return;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    figures.median = n % 2 == 1 ? static_cast<double>(sorted[n / 2])
                                : (static_cast<double>(sorted[n / 2 - 1]) + static_cast<double>(sorted[n / 2])) / 2;
    figures.least = sorted.front();
    figures.greatest = sorted.back();
    figures.unstable = static_cast<double>(figures.greatest - figures.least) > 0.1 * std::abs(figures.median);
}

namespace {

// The processor this process runs on now, alone in its affinity set, so that
// no epoch moves to a processor in another state of its clock or cache.
void pin_to_one_processor()
{
    const int processor = sched_getcpu();
    if (processor < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    sched_setaffinity(0, sizeof one, &one);
}

}  // namespace

std::vector<cost_figures> measure_costs(const std::vector<const generator_row*>& rows, unsigned epochs)
{
    // Epoch by epoch, every row in turn: a burst of load from elsewhere lands
    // on one epoch of many rows, not on every epoch of one.
    shared_memory figures(sizeof(int64_t) * rows.size() * epochs + 1);
    auto* slots = reinterpret_cast<int64_t*>(figures.bytes());
    const auto endings = run_forked({[&] {
        pin_to_one_processor();
        for (unsigned epoch = 0; epoch < epochs; ++epoch) {
            char line[80];
            std::snprintf(line, sizeof line, "prngreport: cost, epoch %u of %u", epoch + 1, epochs);
            write_error_line(line);
            for (size_t i = 0; i < rows.size(); ++i)
                slots[epoch * rows.size() + i] = time_generator(*rows[i]);
        }
    }}, 1);

    std::vector<cost_figures> costs(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        cost_figures& cost = costs[i];
        if (!endings[0].empty()) {
            cost.problem = "timing child " + endings[0];
        } else {
            cost.measured = true;
            for (unsigned epoch = 0; epoch < epochs; ++epoch)
                cost.epochs.push_back(slots[epoch * rows.size() + i]);
            summarise(cost);
        }
    }
    return costs;
}
