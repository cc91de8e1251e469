#include "prngreport/columns/cost.h"

#include "prngreport/messages/say.h"

#include <cmath>
#include <cstdio>
#include <sched.h>

#include "platform/error_output.h"
#include "prngreport/process/forked.h"
#include "timing/spread.h"
#include "timing/time_generator.h"

void summarise(cost_figures& figures)
{
    if (figures.figures.empty())
        return;
    const spread epochs = spread_of(figures.figures);
    figures.median = epochs.median;
    figures.min = static_cast<int64_t>(epochs.least);
    figures.max = static_cast<int64_t>(epochs.greatest);
    figures.unstable = static_cast<double>(figures.max - figures.min) > unstable_spread * std::abs(figures.median);
}

std::string unstable_rule()
{
    char text[64];
    std::snprintf(text, sizeof text, "the epochs spread by more than %g %% of the median", 100 * unstable_spread);
    return text;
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

void measure_costs(std::vector<generator_report>& generators, unsigned epochs)
{
    // Only the suite's own generators have a routine to time.
    std::vector<generator_report*> timed;
    for (generator_report& generator : generators)
        if (generator.row != nullptr)
            timed.push_back(&generator);
    // A report of streams alone has nothing to time, nor any epoch to tell of.
    if (timed.empty())
        return;
    // Epoch by epoch, every row in turn: a burst of load from elsewhere lands
    // on one epoch of many rows, not on every epoch of one.
    const size_t rows = timed.size();
    shared_memory figures(sizeof(int64_t) * rows * epochs + 1);
    auto* slots = reinterpret_cast<int64_t*>(figures.bytes());
    const auto endings =
        run_forked({[&] {
                       pin_to_one_processor();
                       for (unsigned epoch = 0; epoch < epochs; ++epoch) {
                           char line[80];
                           std::snprintf(line, sizeof line, "%scost, epoch %u of %u", message_lead, epoch + 1, epochs);
                           write_error_line(line);
                           for (size_t i = 0; i < rows; ++i)
                               slots[epoch * rows + i] = time_generator(*timed[i]->row);
                       }
                   }},
                   1);

    for (size_t i = 0; i < rows; ++i) {
        cost_figures& cost = timed[i]->cost;
        if (!endings[0].empty()) {
            cost.problem = "timing child " + endings[0];
            continue;
        }
        cost.measured = true;
        for (unsigned epoch = 0; epoch < epochs; ++epoch)
            cost.figures.push_back(slots[epoch * rows + i]);
        summarise(cost);
    }
}
