// Children started, fed, read and waited for: each by its own pid, with the
// signals at their defaults whatever this process does with them.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "prngreport/process/byte_digest.h"
#include "prngreport/process/forked.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"
#include "prngreport/process/strays.h"

namespace {

TEST(pipeline_test, bytes_in_and_out_through_one_child_and_a_pipeline)
{
    // Larger than any pipe holds: the writing and the reading go on at once.
    std::string input(3 << 20, '\0');
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>(i * 7 + i / 4096);
    const pipeline_run echoed = run_pipeline({{{"cat"}}}, input, {0, input.size()});
    ASSERT_EQ(echoed.children.size(), 1u);
    EXPECT_TRUE(exited_cleanly(echoed.children[0]));
    EXPECT_EQ(echoed.stopped, "");
    EXPECT_TRUE(echoed.output == input) << echoed.output.size() << " bytes back";

    const pipeline_run counted = run_pipeline({{{"printf", "abc"}}, {{"wc", "-c"}}});
    EXPECT_TRUE(exited_cleanly(counted.children[0]));
    EXPECT_TRUE(exited_cleanly(counted.children[1]));
    EXPECT_EQ(counted.output, "3\n");

    // Passed on through this process, which counts it: all of it, or what
    // the reader took before it went.
    const pipeline_run relayed = run_pipeline({{{"head", "-c", "5000000", "/dev/zero"}, true, true}, {{"wc", "-c"}}});
    EXPECT_TRUE(exited_cleanly(relayed.children[0]));
    EXPECT_EQ(relayed.output, "5000000\n");
    EXPECT_EQ(relayed.relayed, 5000000u);
    EXPECT_TRUE(relayed.relayed_output_ended) << "the writer ended while its reader still read";
    const pipeline_run cut = run_pipeline({{{"yes"}, true, true}, {{"head", "-c", "100000"}}}, {}, {0, 200000});
    EXPECT_EQ(cut.output.size(), 100000u);
    EXPECT_GE(cut.relayed, 100000u);
    // head takes no more than it needs; what the pipe still held is left out.
    EXPECT_LE(cut.relayed, 100000u + 4096);
    EXPECT_EQ(describe_ending(cut.children[0]), "killed by signal 13 (Broken pipe)");
    EXPECT_FALSE(cut.relayed_output_ended) << "the reader went first";

    // The pipe to the next command at the size asked for, or as it is.
    const std::vector<std::string> pipe_size = {"python3", "-c", "import fcntl; print(fcntl.fcntl(0, 1032))"};
    pipeline_command writer{{"true"}};
    const pipeline_run plain = run_pipeline({writer, {pipe_size}});
    writer.large_pipe = true;
    const pipeline_run large = run_pipeline({writer, {pipe_size}});
    EXPECT_NE(plain.output, large.output);
    EXPECT_EQ(large.output, "1048576\n");
}

// The digest of the first `count` bytes of `pattern` repeated.
std::string digest_of_repeated(const std::string& pattern, size_t count)
{
    std::string bytes;
    while (bytes.size() < count)
        bytes += pattern;
    byte_digest digest;
    digest.add(bytes.data(), count);
    return digest.hex();
}

TEST(pipeline_test, the_digest_of_what_a_relayed_stream_gave_its_reader)
{
    byte_digest abc;
    abc.add("abc", 3);
    EXPECT_EQ(abc.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At each length asked for however the pieces fall, and at the end.
    prefix_digests prefixes({5, 0, 2});
    prefixes.add("ab", 2);
    prefixes.add("cdefg", 5);
    EXPECT_EQ(prefixes.at(0), digest_of_repeated("", 0));
    EXPECT_EQ(prefixes.at(2), digest_of_repeated("ab", 2));
    EXPECT_EQ(prefixes.at(5), digest_of_repeated("abcde", 5));
    EXPECT_EQ(prefixes.at(7), digest_of_repeated("abcdefg", 7));
    EXPECT_EQ(prefixes.at(6), "") << "neither asked for nor the end";

    // All of it; or, where the reader went first, exactly what it took,
    // however much the pipe still held: short and long readers alike.
    const pipeline_run whole = run_pipeline({{{"head", "-c", "5000000", "/dev/zero"}, true, true}, {{"wc", "-c"}}});
    EXPECT_EQ(whole.relayed_digest, digest_of_repeated(std::string(1, '\0'), 5000000));
    for (const char* count : {"1000", "100000", "3000001"}) {
        const pipeline_run cut = run_pipeline({{{"yes"}, true, true}, {{"head", "-c", count}}}, {}, {0, 4 << 20});
        EXPECT_GE(cut.relayed, std::stoull(count));
        EXPECT_EQ(cut.relayed_digest, digest_of_repeated("y\n", cut.relayed)) << count << " bytes read";
    }
    EXPECT_EQ(run_pipeline({{{"true"}}, {{"cat"}}}).relayed_digest, "") << "nothing relayed";
}

TEST(pipeline_test, how_each_child_ended)
{
    struct case_ {
        std::vector<pipeline_command> commands;
        std::vector<std::string> endings;
        std::vector<std::string> errors;
    };
    const case_ cases[] = {
        // This process ignores SIGPIPE; a writer whose reader has gone still
        // dies of it.
        {{{{"yes"}}, {{"head", "-c", "4"}}}, {"killed by signal 13 (Broken pipe)", "exit status 0"}, {"", ""}},
        {{{{"sh", "-c", "echo said >&2; exit 3"}}}, {"exit status 3"}, {"said\n"}},
        {{{{"/nonexistent/program"}}}, {"could not be started: No such file or directory"}, {""}},
        // One that cannot start leaves the ones after it unstarted.
        {{{{"no-such-program-here"}}, {{"cat"}}},
         {"could not be started: No such file or directory", "could not be started"},
         {"", ""}},
        {{{{"true"}}, {{"/nonexistent/program"}}},
         {"exit status 0", "could not be started: No such file or directory"},
         {"", ""}},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(each.commands.front().arguments[0]);
        const pipeline_run run = run_pipeline(each.commands);
        ASSERT_EQ(run.children.size(), each.endings.size());
        for (size_t i = 0; i < run.children.size(); ++i) {
            EXPECT_EQ(describe_ending(run.children[i]), each.endings[i]);
            EXPECT_EQ(run.children[i].errors, each.errors[i]);
        }
    }
}

// Each child's processor time is its own: a shell that spins until its
// limit of one processor-second ends it, beside a reader that only waits.
// Its wall time is the machine's, and not looked at.
TEST(pipeline_test, each_child_keeps_the_processor_time_it_took)
{
    const pipeline_run run = run_pipeline({{{"sh", "-c", "ulimit -t 1; while :; do :; done"}}, {{"cat"}}}, {}, {120});
    ASSERT_EQ(run.stopped, "");
    EXPECT_FALSE(exited_cleanly(run.children[0])) << "its limit ended it";
    EXPECT_GE(run.children[0].processor_seconds, 0.9);
    EXPECT_LE(run.children[0].processor_seconds, 2.5);
    EXPECT_LT(run.children[1].processor_seconds, 0.3);
}

// A process that is gone, or a zombie that its new parent has yet to reap.
bool has_gone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t state = line.rfind(')') + 2;
    return state < line.size() && line[state] == 'Z';
}

TEST(pipeline_test, no_pipeline_outlives_its_deadline_or_its_cap)
{
    const pipeline_run slow = run_pipeline({{{"sleep", "100"}}}, {}, {0.3});
    EXPECT_EQ(slow.stopped, "timed out after 0.3 s");
    EXPECT_EQ(describe_ending(slow.children[0]), "killed by signal 9 (Killed)");

    // The whole group ends, the feed of a pipeline too.
    const pipeline_run fed = run_pipeline({{{"yes"}}, {{"sleep", "100"}}}, {}, {0.3});
    EXPECT_EQ(fed.stopped, "timed out after 0.3 s");
    EXPECT_EQ(describe_ending(fed.children[0]), "killed by signal 9 (Killed)");

    const pipeline_run talkative = run_pipeline({{{"yes", "x"}}}, {}, {0, 4096});
    EXPECT_EQ(talkative.stopped, "yes wrote more than 4096 bytes to its standard output");
    EXPECT_EQ(talkative.output.substr(0, 4), "x\nx\n");
    EXPECT_EQ(talkative.output.size(), 4096u);

    pipeline_limits enough{0, 4096};
    enough.cap_is_enough = true;
    const pipeline_run endless = run_pipeline({{{"yes", "x"}}}, {}, enough);
    EXPECT_EQ(endless.stopped, "");
    EXPECT_EQ(endless.output.size(), 4096u);

    const pipeline_run complaining = run_pipeline({{{"sh", "-c", "yes error >&2"}}});
    EXPECT_EQ(complaining.stopped, "sh wrote more than 1 MiB to its standard error");
    EXPECT_EQ(complaining.children[0].errors.size(), default_output_cap);
}

// A child that ends but leaves a process of its own holding the pipes does
// not hold the pipeline: what is left of its group ends with it.
TEST(pipeline_test, what_a_child_leaves_behind_ends_with_it)
{
    const pipeline_run run = run_pipeline({{{"sh", "-c", "sleep 100 & echo $!"}}});
    EXPECT_EQ(run.stopped, "");
    EXPECT_TRUE(exited_cleanly(run.children[0]));
    const pid_t left = std::stoi(run.output);
    for (int wait = 0; wait < 100 && !has_gone(left); ++wait)
        usleep(20000);
    EXPECT_TRUE(has_gone(left));
}

TEST(forked_test, a_child_that_dies_is_told_apart)
{
    shared_memory memory(16);
    const std::vector<std::string> endings =
        run_forked({[&] { memory.bytes()[0] = 7; }, [] { std::raise(SIGKILL); }, [] { throw 1; }}, 1);
    EXPECT_EQ(memory.bytes()[0], 7);
    EXPECT_EQ(endings[0], "");
    EXPECT_EQ(endings[1], "killed by signal 9 (Killed)");
    EXPECT_EQ(endings[2], "exit status 1");
}

// Another child of this process, ended before the runs, is still there to
// be waited for by its owner afterwards.
TEST(forked_test, only_its_own_children_are_waited_for)
{
    const pid_t other = fork_child();
    if (other == 0)
        _exit(42);
    ASSERT_GT(other, 0);
    usleep(100000);
    std::vector<std::function<void()>> tasks(6, [] { usleep(20000); });
    tasks.push_back([] { std::raise(SIGKILL); });
    const std::vector<std::string> endings = run_forked(tasks, 3);
    EXPECT_EQ(endings[0], "");
    EXPECT_EQ(endings[6], "killed by signal 9 (Killed)");
    EXPECT_TRUE(exited_cleanly(run_pipeline({{{"true"}}}).children[0]));

    const int status = wait_for_child(other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
}

// Last in this file: from here on this process takes back every orphan of
// its descendants.
TEST(strays_test, what_leaves_its_group_ends_with_its_job)
{
    adopt_orphans();
    const pipeline_run run = run_pipeline({{{"sh", "-c",
                                             "setsid sleep 4243 & first=$!; "
                                             "(setsid sh -c 'sleep 4244 & exec sleep 4245' &); (setsid true &); "
                                             "sleep 0.2; echo $first"}}});
    EXPECT_TRUE(exited_cleanly(run.children[0])) << describe_ending(run.children[0]);
    const pid_t first = std::stoi(run.output);
    EXPECT_TRUE(has_gone(first));
    // Ended and reaped: no child of this process is left, running or not.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
