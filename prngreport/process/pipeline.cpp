#include "prngreport/process/pipeline.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#include "prngreport/process/spawn.h"

namespace {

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
    why = "no pipe: " + std::generic_category().message(errno);
    ends[0] = ends[1] = -1;
    return false;
}

struct reading {
    int descriptor;
    std::string* into;
};

// Writes the input and reads every output, all at once, so that no child
// waits on a full pipe that this process does not serve.
void exchange(int to_first, std::string_view input, std::vector<reading> readings)
{
    size_t written = 0;
    if (input.empty())
        close_descriptor(to_first);
    else
        fcntl(to_first, F_SETFL, O_NONBLOCK);
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        for (const reading& each : readings)
            if (each.descriptor >= 0)
                polled.push_back({each.descriptor, POLLIN, 0});
        if (to_first >= 0)
            polled.push_back({to_first, POLLOUT, 0});
        if (polled.empty())
            return;
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (const pollfd& entry : polled) {
            if (entry.revents == 0)
                continue;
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
                if (count > 0)
                    each.into->append(buffer, static_cast<size_t>(count));
                else if (count == 0 || errno != EINTR)
                    close_descriptor(each.descriptor);
            }
        }
    }
    close_descriptor(to_first);
    for (reading& each : readings)
        close_descriptor(each.descriptor);
}

}  // namespace

pipeline_run run_pipeline(const std::vector<pipeline_command>& commands, std::string_view input)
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
        if (opened && i < count && commands[i].keep_errors) {
            opened = open_pipe(ends, why);
            error_reads[i] = ends[0];
            error_writes[i] = ends[1];
        }
    }
    auto close_all = [](std::vector<int>& descriptors) {
        for (int& descriptor : descriptors)
            close_descriptor(descriptor);
    };
    if (!opened) {
        run.children[0].start_error = why;
        for (auto* descriptors : {&reads, &writes, &error_reads, &error_writes})
            close_all(*descriptors);
        return run;
    }

    std::vector<pid_t> pids(count, -1);
    for (size_t i = 0; i < count; ++i) {
        child_outcome& child = run.children[i];
        pids[i] = start_program(commands[i].arguments,
                                {reads[i], writes[i + 1], commands[i].keep_errors ? error_writes[i] : 2},
                                child.start_error);
        child.started = pids[i] > 0;
        if (!child.started)
            break;
    }
    // Only the children keep their ends now: each reader sees the end of
    // its input once its writer has ended.
    const int to_first = writes[0];
    writes[0] = -1;
    const int from_last = reads[count];
    reads[count] = -1;
    for (auto* descriptors : {&reads, &writes, &error_writes})
        close_all(*descriptors);

    std::vector<reading> readings = {{from_last, &run.output}};
    for (size_t i = 0; i < count; ++i)
        readings.push_back({error_reads[i], &run.children[i].errors});
    exchange(to_first, input, readings);
    for (size_t i = 0; i < count; ++i)
        if (run.children[i].started)
            run.children[i].status = wait_for_child(pids[i]);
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
