#include "prngreport/process/machine_load.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "prngreport/process/processors.h"

processor_counters parse_processor_counters(const std::string& text)
{
    processor_counters counters;
    std::istringstream lines(text);
    bool whole = false, running = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name == "cpu") {
            // user nice system idle iowait irq softirq steal; the guests'
            // time is counted in user's already. Time taken by the host
            // (steal) is as lost to this machine as busy time.
            unsigned long long field[8] = {};
            int count = 0;
            while (count < 8 && words >> field[count])
                ++count;
            if (count < 4)
                return {};
            const unsigned long long idle = field[3] + field[4];
            counters.busy = field[0] + field[1] + field[2] + field[5] + field[6] + field[7];
            counters.total = counters.busy + idle;
            whole = true;
        } else if (name.size() > 3 && name.compare(0, 3, "cpu") == 0) {
            ++counters.processors;
        } else if (name == "procs_running") {
            running = static_cast<bool>(words >> counters.runnable);
        }
    }
    counters.read = whole && running && counters.processors > 0;
    return counters;
}

double busy_processors(const std::vector<processor_counters>& looks)
{
    std::vector<processor_counters> good;
    for (const processor_counters& look : looks)
        if (look.read)
            good.push_back(look);
    if (good.size() < 2 || good.back().total <= good.front().total)
        return 0;
    const processor_counters &first = good.front(), &last = good.back();
    const double share = static_cast<double>(last.busy - std::min(last.busy, first.busy)) /
                         static_cast<double>(last.total - first.total);
    // The ticks never show more than every processor busy; the runnable
    // threads do, where the machine is crowded past its processors.
    double runnable = 0;
    for (const processor_counters& look : good)
        runnable += look.runnable > 0 ? look.runnable - 1 : 0;
    runnable /= static_cast<double>(good.size());
    return std::max(share * last.processors, runnable);
}

double other_work_now(double seconds)
{
    constexpr auto between = std::chrono::milliseconds(20);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<processor_counters> looks;
    do {
        std::ifstream file("/proc/stat");
        if (!file)
            return 0;
        std::ostringstream text;
        text << file.rdbuf();
        looks.push_back(parse_processor_counters(text.str()));
        if (!looks.back().read)
            return 0;
        std::this_thread::sleep_for(between);
    } while (std::chrono::steady_clock::now() < until || looks.size() < 2);
    // The machine's share, of the processors this process may use.
    return busy_processors(looks) * processors_available() / looks.back().processors;
}
