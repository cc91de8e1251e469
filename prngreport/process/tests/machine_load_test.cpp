// How busy the machine was, from the counters Linux keeps in /proc/stat.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "prngreport/process/machine_load.h"

namespace {

// /proc/stat as Linux writes it, for four processors, with the busy and
// idle ticks and the threads runnable given.
std::string stat_text(unsigned long long user, unsigned long long idle, unsigned running)
{
    return "cpu  " + std::to_string(user) + " 0 0 " + std::to_string(idle) +
           " 0 0 0 0 0 0\n"
           "cpu0 1 0 0 1 0 0 0 0 0 0\ncpu1 1 0 0 1 0 0 0 0 0 0\n"
           "cpu2 1 0 0 1 0 0 0 0 0 0\ncpu3 1 0 0 1 0 0 0 0 0 0\n"
           "intr 1 0\nctxt 10\nbtime 1\nprocesses 99\nprocs_running " +
           std::to_string(running) + "\nprocs_blocked 0\n";
}

TEST(machine_load, counters_read_from_the_systems_text)
{
    const processor_counters counters = parse_processor_counters(
        "cpu  100 5 20 800 10 1 2 3 40 0\ncpu0 1 0 0 1 0 0 0 0 0 0\ncpu1 1 0 0 1 0 0 0 0 0 0\n"
        "procs_running 7\nprocs_blocked 1\n");
    ASSERT_TRUE(counters.read);
    // The guests' time is in user's already; the host's (steal) is busy.
    EXPECT_EQ(counters.busy, 100u + 5 + 20 + 1 + 2 + 3);
    EXPECT_EQ(counters.total, counters.busy + 800 + 10);
    EXPECT_EQ(counters.runnable, 7u);
    EXPECT_EQ(counters.processors, 2u);
    EXPECT_FALSE(parse_processor_counters("").read);
    EXPECT_FALSE(parse_processor_counters("cpu  1 2\ncpu0 1 2\nprocs_running 1\n").read);
    EXPECT_FALSE(parse_processor_counters("cpu  1 0 0 1\ncpu0 1 0 0 1\n").read);
}

TEST(machine_load, busy_processors_over_a_moment)
{
    struct load_case {
        const char* what;
        std::vector<processor_counters> looks;
        double busy;
    };
    const load_case cases[] = {
        {"idle", {parse_processor_counters(stat_text(0, 0, 1)), parse_processor_counters(stat_text(0, 400, 1))}, 0},
        {"half busy",
         {parse_processor_counters(stat_text(0, 0, 1)), parse_processor_counters(stat_text(200, 200, 3))}, 2},
        // Ten threads runnable beside the one that looks, on four
        // processors: the ticks show them all busy, and no more.
        {"crowded past its processors",
         {parse_processor_counters(stat_text(0, 0, 11)), parse_processor_counters(stat_text(400, 0, 11))}, 10},
        {"one look", {parse_processor_counters(stat_text(0, 0, 5))}, 0},
        {"no counters", {parse_processor_counters("nothing\n"), parse_processor_counters("nothing\n")}, 0},
    };
    for (const load_case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_DOUBLE_EQ(busy_processors(each.looks), each.busy);
    }
}

// This machine's own counters read as the parser expects them.
TEST(machine_load, this_systems_counters_read)
{
    std::ifstream file("/proc/stat");
    if (!file)
        GTEST_SKIP() << "no /proc/stat here: the other work is taken as none";
    std::ostringstream text;
    text << file.rdbuf();
    const processor_counters counters = parse_processor_counters(text.str());
    EXPECT_TRUE(counters.read) << text.str();
    EXPECT_GT(counters.total, counters.busy);
    EXPECT_GE(counters.runnable, 1u) << "the thread that read them ran";
}

}  // namespace
