#include "prngreport/process/pipeline.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/pidfd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "prngreport/process/byte_digest.h"
#include "prngreport/process/ending.h"
#include "prngreport/process/spawn.h"
#include "prngreport/process/strays.h"

namespace {

using pipeline_clock = std::chrono::steady_clock;

// Once the group has been ended, what is still buffered in the pipes is read
// for this long at most: a process that left the group could hold them.
constexpr auto drain_time = std::chrono::seconds(2);

// How long the writers of a pipeline whose last command has ended may take
// to see it and end by themselves.
constexpr auto writers_grace = std::chrono::seconds(1);

void close_descriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

// Every descriptor is opened close-on-exec, so that a child started by
// another thread in the meantime holds no end of this run's pipes: a stray
// write end would keep a reader from ever seeing the end of its input.
bool open_pipe(int ends[2], std::string& why)
{
    if (pipe2(ends, O_CLOEXEC) == 0)
        return true;
    why = "no pipe: " + system_reason(errno);
    ends[0] = ends[1] = -1;
    return false;
}

constexpr int large_pipe_size = 1 << 20;

std::string program_name(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

struct reading {
    int descriptor;
    std::string* into;
    std::string writer;  // "ent", for the cap's message
    const char* what;    // "standard output"
};

// "1 MiB" for a cap of whole mebibytes, else its bytes.
std::string describe_size(size_t bytes)
{
    return bytes % (size_t{1} << 20) == 0 ? fmt::format("{} MiB", bytes >> 20) : fmt::format("{} bytes", bytes);
}

// The first command's output on its way to the second: read from `from`,
// written to `to`, a buffer at a time.
struct relay {
    int from = -1, to = -1;
    std::vector<char> buffer = std::vector<char>(65536);
    size_t held = 0, sent = 0;
    uint64_t passed = 0;  // bytes the reader took
    uint64_t unread = 0;  // of those passed, what their pipe held when the reader ended
    bool writer_ended_first = false;
    // Bytes still in the pipe are kept back from the digest: the reader
    // may end before it takes them.
    held_back_digest digest = held_back_digest(size_t{1} << 20);
};

// The reader has gone: what its pipe still holds was passed on and never
// taken. A pipe keeps its bytes until its last end is closed, and FIONREAD
// answers on the writing end too.
void close_unread(relay& passing)
{
    int unread = 0;
    if (passing.to >= 0 && ioctl(passing.to, FIONREAD, &unread) == 0 && unread > 0) {
        passing.unread = std::min(passing.passed, static_cast<uint64_t>(unread));
        passing.passed -= passing.unread;
    }
    close_descriptor(passing.to);
}

struct watched_child {
    pid_t pid;
    int descriptor;  // its process descriptor, -1 once it has ended or without one
    bool ended;
};

// True once the child has ended; it stays unreaped, so that its pid, and the
// group it leads, cannot pass to another process meanwhile.
bool has_ended(pid_t child)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Serves the pipeline until every output has ended and every child has:
// writes the input and reads every output at once, so that no child waits
// on a full pipe that this process does not serve, and ends the group at the
// deadline, at a cap, or once the children are gone.
void serve(pid_t group, std::vector<watched_child>& children, int to_first, std::string_view input,
           std::vector<reading> readings, relay& passing, const pipeline_limits& limits, std::string& stopped,
           bool& writers_ended)
{
    auto writers_until = pipeline_clock::time_point::max();
    const auto start = pipeline_clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<pipeline_clock::duration>(std::chrono::duration<double>(limits.seconds));
    bool group_ended = false;
    auto drain_until = pipeline_clock::time_point::max();
    auto end_group = [&](const std::string& why) {
        if (stopped.empty())
            stopped = why;
        if (!group_ended)
            kill(-group, SIGKILL);
        group_ended = true;
        drain_until = std::min(drain_until, pipeline_clock::now() + drain_time);
    };

    size_t written = 0;
    if (input.empty())
        close_descriptor(to_first);
    else
        fcntl(to_first, F_SETFL, O_NONBLOCK);
    std::vector<pollfd> polled;
    for (;;) {
        bool all_ended = true;
        for (watched_child& child : children)
            all_ended = all_ended && child.ended;
        bool all_read = passing.from < 0 && passing.to < 0;
        for (const reading& each : readings)
            all_read = all_read && each.descriptor < 0;
        if (all_ended && all_read)
            break;
        // The children are gone: what of their group is left only holds
        // the pipes open.
        if (all_ended && !group_ended)
            end_group("");

        const auto now = pipeline_clock::now();
        if (limits.seconds > 0 && now >= deadline && !group_ended)
            end_group(fmt::format("timed out after {:g} s", limits.seconds));
        if (children.back().ended && !all_ended && writers_until == pipeline_clock::time_point::max())
            writers_until = now + writers_grace;
        if (now >= writers_until && !all_ended && !group_ended) {
            writers_ended = true;
            end_group("");
        }
        if (now >= drain_until && all_ended)
            break;
        auto until = std::min(drain_until, writers_until);
        if (limits.seconds > 0 && !group_ended)
            until = std::min(until, deadline);

        polled.clear();
        for (const reading& each : readings)
            if (each.descriptor >= 0)
                polled.push_back({each.descriptor, POLLIN, 0});
        if (to_first >= 0)
            polled.push_back({to_first, POLLOUT, 0});
        if (passing.from >= 0 && passing.held == 0)
            polled.push_back({passing.from, POLLIN, 0});
        if (passing.to >= 0 && passing.held > 0)
            polled.push_back({passing.to, POLLOUT, 0});
        bool ticking = false;
        for (const watched_child& child : children) {
            if (child.ended)
                continue;
            if (child.descriptor >= 0)
                polled.push_back({child.descriptor, POLLIN, 0});
            else
                ticking = true;  // no process descriptor: looked at every little while
        }
        int timeout = -1;
        if (until != pipeline_clock::time_point::max())
            timeout = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, pipeline_clock::duration::zero()))
                    .count());
        if (ticking && (timeout < 0 || timeout > 50))
            timeout = 50;
        if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            break;

        for (watched_child& child : children)
            if (!child.ended && has_ended(child.pid)) {
                child.ended = true;
                close_descriptor(child.descriptor);
            }
        for (const pollfd& entry : polled) {
            if (entry.revents == 0)
                continue;
            if (entry.fd == passing.from) {
                const ssize_t count = read(passing.from, passing.buffer.data(), passing.buffer.size());
                if (count > 0) {
                    passing.held = static_cast<size_t>(count);
                    passing.sent = 0;
                } else if (count == 0 || errno != EINTR) {
                    // Its writer has ended: its reader sees the end too,
                    // unless it has ended itself.
                    passing.writer_ended_first = passing.to >= 0;
                    close_descriptor(passing.from);
                    if (children.back().ended)
                        close_unread(passing);
                    else
                        close_descriptor(passing.to);
                }
                continue;
            }
            if (entry.fd == passing.to) {
                const ssize_t count =
                    write(passing.to, passing.buffer.data() + passing.sent, passing.held - passing.sent);
                if (count > 0) {
                    passing.digest.add(passing.buffer.data() + passing.sent, static_cast<size_t>(count));
                    passing.sent += static_cast<size_t>(count);
                    passing.passed += static_cast<uint64_t>(count);
                    if (passing.sent == passing.held)
                        passing.held = 0;
                } else if (count < 0 && errno != EINTR && errno != EAGAIN) {
                    // Its reader has gone: so has the writer's.
                    close_unread(passing);
                    close_descriptor(passing.from);
                }
                continue;
            }
            if (entry.fd == to_first) {
                const ssize_t count = write(to_first, input.data() + written, input.size() - written);
                if (count > 0)
                    written += static_cast<size_t>(count);
                if ((count < 0 && errno != EINTR && errno != EAGAIN) || written == input.size())
                    close_descriptor(to_first);
                continue;
            }
            for (reading& each : readings) {
                if (each.descriptor != entry.fd)
                    continue;
                char buffer[4096];
                const ssize_t count = read(each.descriptor, buffer, sizeof buffer);
                if (count > 0) {
                    const size_t room = limits.output_cap - std::min(limits.output_cap, each.into->size());
                    each.into->append(buffer, std::min(room, static_cast<size_t>(count)));
                    const bool enough = limits.cap_is_enough && &each == &readings.front();
                    if (static_cast<size_t>(count) > room || (enough && each.into->size() == limits.output_cap)) {
                        end_group(enough ? ""
                                         : fmt::format("{} wrote more than {} to its {}", each.writer,
                                                       describe_size(limits.output_cap), each.what));
                        close_descriptor(each.descriptor);
                    }
                } else if (count == 0 || errno != EINTR) {
                    close_descriptor(each.descriptor);
                }
            }
        }
    }
    close_descriptor(to_first);
    close_descriptor(passing.from);
    // Still open here only once its reader has ended.
    close_unread(passing);
    for (reading& each : readings)
        close_descriptor(each.descriptor);
    for (watched_child& child : children)
        close_descriptor(child.descriptor);
}

// Reaps the child, with the processor time it took.
void reap(pid_t pid, child_outcome& child)
{
    rusage usage{};
    while (wait4(pid, &child.status, 0, &usage) < 0 && errno == EINTR) {
    }
    forget_child(pid);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    child.processor_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

pipeline_run run_pipeline(const std::vector<pipeline_command>& commands, std::string_view input, pipeline_limits limits)
{
    // A child that ends before it has read everything must make this
    // process's write fail, not end this process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;

    pipeline_run run;
    run.children.resize(commands.size());
    if (commands.empty())
        return run;

    // Pipe i runs from this process (i = 0) or command i - 1 to command i, or
    // (i = count) back to this process; error pipe i from command i's
    // standard error, when it is kept.
    const size_t count = commands.size();
    std::vector<int> reads(count + 1, -1), writes(count + 1, -1), error_reads(count, -1), error_writes(count, -1);
    std::string why;
    bool opened = true;
    for (size_t i = 0; i <= count && opened; ++i) {
        int ends[2];
        opened = open_pipe(ends, why);
        reads[i] = ends[0];
        writes[i] = ends[1];
        // Where the system refuses, the pipe works at its own size.
        if (opened && i > 0 && i < count && commands[i - 1].large_pipe && !commands[i - 1].relayed)
            fcntl(ends[1], F_SETPIPE_SZ, large_pipe_size);
        if (opened && i < count && commands[i].keep_errors) {
            opened = open_pipe(ends, why);
            error_reads[i] = ends[0];
            error_writes[i] = ends[1];
        }
    }
    // A relayed first command writes to pipe 1 as ever, and this process
    // passes what it reads there on through a pipe of its own to the second.
    relay passing;
    int relay_read = -1;
    const bool relaying = opened && count > 1 && commands[0].relayed;
    if (relaying) {
        int ends[2];
        opened = open_pipe(ends, why);
        relay_read = ends[0];
        passing.to = ends[1];
        if (opened) {
            fcntl(passing.to, F_SETFL, O_NONBLOCK);
            const int size = fcntl(passing.to, F_GETPIPE_SZ);
            if (size > 0)
                passing.digest = held_back_digest(static_cast<size_t>(size));
        }
    }
    auto close_all = [](std::vector<int>& descriptors) {
        for (int& descriptor : descriptors)
            close_descriptor(descriptor);
    };
    if (!opened) {
        close_descriptor(relay_read);
        close_descriptor(passing.to);
        run.children[0].start_error = why;
        for (auto* descriptors : {&reads, &writes, &error_reads, &error_writes})
            close_all(*descriptors);
        return run;
    }

    std::vector<watched_child> started;
    pid_t group = 0;
    for (size_t i = 0; i < count; ++i) {
        child_outcome& child = run.children[i];
        const int input = i == 1 && relay_read >= 0 ? relay_read : reads[i];
        const pid_t pid =
            start_program(commands[i].arguments, {input, writes[i + 1], commands[i].keep_errors ? error_writes[i] : 2},
                          group, child.start_error);
        child.started = pid > 0;
        if (!child.started)
            break;
        if (group == 0) {
            group = pid;
            keep_group(group);
        }
        started.push_back({pid, static_cast<int>(pidfd_open(pid, 0)), false});
    }
    // Only the children keep their ends now: each reader sees the end of
    // its input once its writer has ended.
    const int to_first = writes[0];
    writes[0] = -1;
    const int from_last = reads[count];
    reads[count] = -1;
    if (relay_read >= 0) {
        passing.from = reads[1];
        reads[1] = -1;
        close_descriptor(relay_read);
    }
    for (auto* descriptors : {&reads, &writes, &error_writes})
        close_all(*descriptors);

    std::vector<reading> readings = {
        {from_last, &run.output, program_name(commands.back().arguments[0]), "standard output"}};
    for (size_t i = 0; i < count; ++i)
        readings.push_back(
            {error_reads[i], &run.children[i].errors, program_name(commands[i].arguments[0]), "standard error"});
    if (!started.empty()) {
        serve(group, started, to_first, input, readings, passing, limits, run.stopped, run.writers_ended);
    } else {
        int unused = to_first;
        close_descriptor(unused);
        close_descriptor(passing.from);
        close_descriptor(passing.to);
        for (reading& each : readings)
            close_descriptor(each.descriptor);
    }
    run.relayed = passing.passed;
    if (relaying)
        run.relayed_digest = passing.digest.hex(passing.unread);
    run.relayed_output_ended = passing.writer_ended_first;
    for (size_t i = 0; i < started.size(); ++i)
        reap(started[i].pid, run.children[i]);
    if (group != 0) {
        end_strays(group);
        forget_group(group);
    }
    return run;
}

std::string describe_ending(const child_outcome& child)
{
    if (!child.started)
        return "could not be started" + (child.start_error.empty() ? std::string() : ": " + child.start_error);
    return describe_wait_status(child.status);
}

bool exited_cleanly(const child_outcome& child)
{
    return child.started && exited_cleanly(child.status);
}
