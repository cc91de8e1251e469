// What runs beside this process, from the threads Linux shows in /proc.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

#include "prngreport/process/machine_load.h"

namespace {

TEST(machine_load, a_threads_state_and_session)
{
    struct stat_case {
        const char* text;
        bool read;
        bool runnable = false;
        long session = 0;
    };
    const stat_case cases[] = {
        {"5609 (cat) R 5607 5607 32006 0 -1 4194304 99 0 1 0 0 0 0 0 20 0 1 0\n", true, true, 32006},
        {"17 (kworker/0:1) I 2 0 0 0 -1 69238880 0 0 0 0\n", true, false, 0},
        // A name of its own choosing, with spaces and parentheses.
        {"42 (a (b) R 1 2 3) S 1 42 42 0 -1\n", true, false, 42},
        {"", false},
        {"42 (cut short) R 1\n", false},
    };
    for (const stat_case& each : cases) {
        SCOPED_TRACE(each.text);
        const auto state = parse_thread_stat(each.text);
        ASSERT_EQ(state.has_value(), each.read);
        if (!each.read)
            continue;
        EXPECT_EQ(state->runnable, each.runnable);
        EXPECT_EQ(state->session, each.session);
    }
}

// The runnable threads on average over the looks, this process's group
// apart from each of the others, or all as one where the kernel groups
// none.
TEST(machine_load, threads_tallied_by_group)
{
    const thread_state own_running{true, 7}, own_sleeping{false, 7}, other_running{true, 9}, third_running{true, 11};
    const std::vector<std::vector<thread_state>> looks = {
        {own_running, own_sleeping, other_running, other_running, third_running},
        {own_sleeping, own_sleeping, other_running, other_running, other_running, other_running},
    };
    const other_work grouped = tally_threads(looks, 7, true);
    EXPECT_DOUBLE_EQ(grouped.beside, 0.5);
    EXPECT_EQ(grouped.groups, (std::vector<double>{3, 0.5}));
    EXPECT_DOUBLE_EQ(grouped.threads(), 4);
    const other_work one = tally_threads(looks, 7, false);
    EXPECT_DOUBLE_EQ(one.beside, 4);
    EXPECT_TRUE(one.groups.empty());
    EXPECT_DOUBLE_EQ(tally_threads({}, 7, true).threads(), 0);
}

// A burst that shows in no more than an eighth of the looks is left out,
// and so is a lull; work that comes and goes more often than that counts
// at its mean.
TEST(machine_load, a_passing_burst_is_left_out)
{
    const thread_state own_running{true, 7}, steady{true, 9}, burst{true, 11};
    std::vector<std::vector<thread_state>> looks(16, std::vector<thread_state>{steady, steady});
    for (size_t look = 0; look < looks.size(); ++look) {
        if (look % 2 == 0)
            looks[look].push_back(own_running);
        if (look >= 14)
            looks[look].insert(looks[look].end(), 6, burst);
    }
    looks[3].clear();
    const other_work work = tally_threads(looks, 7, true);
    EXPECT_DOUBLE_EQ(work.beside, 0.5);
    EXPECT_EQ(work.groups, (std::vector<double>{2}));
    EXPECT_DOUBLE_EQ(steady_mean({}), 0);
    EXPECT_DOUBLE_EQ(steady_mean({4, 0, 1, 2, 3, 5, 6, 7, 100}), 4);
}

// This machine's threads, as they are: a thread of this process that spins
// all the while is seen runnable in its own group, every look (the looker
// itself is left out).
TEST(machine_load, a_spinning_thread_of_its_own_is_seen_beside_it)
{
    if (access("/proc/self/task", F_OK) != 0)
        GTEST_SKIP() << "no /proc here: the other work is taken as none";
    std::atomic<bool> stop = false;
    std::thread spinning([&] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    const other_work work = other_work_now(0.2);
    stop = true;
    spinning.join();
    EXPECT_GE(work.beside, 0.9);
    EXPECT_GE(work.threads(), work.beside);
}

}  // namespace
