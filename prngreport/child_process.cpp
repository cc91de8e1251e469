/*
 * Runs one program with its input and output on two pipes and gathers what it writes.
 * run_with_input makes the pipes, spawns the child, closes the child's ends here, lets exchange
 * feed and drain it until its output ends, and only then reaps it. A failed pipe or spawn leaves
 * started false, which the two functions at the end look at before the status.
 */
#include "prngreport/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "prngreport/battery_pipe.h"

extern char** environ;

namespace {

// Writes what the child will take and reads what it gives, both at once, so
// that neither side waits on a full pipe.
void exchange(int to_child, int from_child, const uint8_t* input, size_t input_size,
              std::string& output)
{
    size_t written = 0;
    if (input_size == 0) {
        close(to_child);
        to_child = -1;
    }
    // The end of the child's output ends the loop, even with input left over. The input pipe is
    // closed once everything is written, since a child that reads to end of file would otherwise
    // wait for more.
    while (from_child >= 0) {
        pollfd ends[2] = {{from_child, POLLIN, 0}, {to_child, POLLOUT, 0}};
        const nfds_t count = to_child >= 0 ? 2 : 1;
        if (poll(ends, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (to_child >= 0 && (ends[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(to_child, input + written, input_size - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input_size) {
                close(to_child);
                to_child = -1;
            }
        }
        if (ends[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char chunk[4096];
            const ssize_t n = read(from_child, chunk, sizeof chunk);
            if (n > 0) {
                output.append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(from_child);
                from_child = -1;
            }
        }
    }
    if (to_child >= 0)
        close(to_child);
}

}  // namespace

child_result run_with_input(const std::string& program, const std::vector<std::string>& arguments,
                            const uint8_t* input, size_t input_size)
{
    // A child that ends before it has read everything must make our write
    // fail, not end this process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;

    child_result result;
    int in[2], out[2];
    // Close-on-exec leaves the child only the two duplicates made below; with a copy of in[1] it
    // would hold its own input open and never see its end.
    if (pipe2(in, O_CLOEXEC) != 0)
        return result;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process kept out[1] open, read would never report the end of the output.
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return result;
    }
    result.started = true;
    // POLLOUT promises room for some bytes, not for all that remain, so a blocking write could
    // still stall with the child's output unread.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    exchange(in[1], out[0], input, input_size, result.output);
    while (waitpid(child, &result.status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

bool exited_cleanly(const child_result& result)
{
    // status starts at 0, which alone would pass for a clean exit, so started is asked first.
    return result.started && WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0;
}

std::string describe_ending(const child_result& result)
{
    return result.started ? describe_wait_status(result.status) : "could not be started";
}
