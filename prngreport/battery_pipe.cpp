#include "prngreport/battery_pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {

// Every descriptor is opened close-on-exec, so that a child started by
// another thread in the meantime holds no end of this run's pipes: a stray
// write end would keep a reader from ever seeing the end of its input.
struct pipe_ends {
    int read = -1;
    int write = -1;
};

bool open_pipe(pipe_ends& ends, std::string& error)
{
    int descriptors[2];
    if (pipe2(descriptors, O_CLOEXEC) != 0) {
        error = "no pipe: " + std::generic_category().message(errno);
        return false;
    }
    ends = {descriptors[0], descriptors[1]};
    return true;
}

void close_descriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

// Starts `arguments` with `input`, `output` and `errors` as its standard
// descriptors, SIGPIPE at its default and no signal blocked, whatever this
// process does with them.
pid_t start_child(const std::vector<std::string>& arguments, bool look_up_on_path, int input,
                  int output, int errors, std::string& start_error)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, errors, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int result = look_up_on_path
                           ? posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ)
                           : posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        start_error = std::generic_category().message(result);
        return -1;
    }
    return child;
}

struct source {
    int descriptor;
    std::string* into;
};

// Reads every source to its end, all at once, so that no child waits on a
// full pipe that this process does not read.
void read_to_end(std::vector<source> sources)
{
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        for (const source& each : sources)
            if (each.descriptor >= 0)
                polled.push_back({each.descriptor, POLLIN, 0});
        if (polled.empty())
            return;
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (source& each : sources) {
            if (each.descriptor < 0)
                continue;
            char buffer[4096];
            // Only descriptors that poll marked are read, so none blocks.
            bool ready = false;
            for (const pollfd& entry : polled)
                ready = ready || (entry.fd == each.descriptor && entry.revents != 0);
            if (!ready)
                continue;
            const ssize_t count = read(each.descriptor, buffer, sizeof buffer);
            if (count > 0)
                each.into->append(buffer, static_cast<size_t>(count));
            else if (count == 0 || errno != EINTR)
                close_descriptor(each.descriptor);
        }
    }
    for (source& each : sources)
        close_descriptor(each.descriptor);
}

void wait_for(pid_t child, piped_side& side)
{
    while (waitpid(child, &side.status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

piped_run run_piped(const std::vector<std::string>& feed, const std::vector<std::string>& command)
{
    piped_run run;
    pipe_ends stream, output, command_errors, feed_errors;
    std::string error;
    int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    const bool fed = !feed.empty();
    if (nothing < 0 || !open_pipe(output, error) || !open_pipe(command_errors, error) ||
        (fed && (!open_pipe(stream, error) || !open_pipe(feed_errors, error)))) {
        run.command.start_error = nothing < 0 ? "no /dev/null" : error;
        for (int* end : {&nothing, &stream.read, &stream.write, &output.read, &output.write,
                         &command_errors.read, &command_errors.write, &feed_errors.read, &feed_errors.write})
            close_descriptor(*end);
        return run;
    }

    pid_t feed_child = -1;
    if (fed) {
        feed_child = start_child(feed, false, nothing, stream.write, feed_errors.write, run.feed.start_error);
        run.feed.started = feed_child > 0;
    }
    pid_t command_child = -1;
    if (!fed || run.feed.started) {
        command_child = start_child(command, true, fed ? stream.read : nothing, output.write,
                                    command_errors.write, run.command.start_error);
        run.command.started = command_child > 0;
    }
    // Only the children keep their ends now: the feed ends when the command
    // stops reading, and each read below ends when its writer does.
    for (int* end : {&nothing, &stream.read, &stream.write, &output.write, &command_errors.write,
                     &feed_errors.write})
        close_descriptor(*end);

    read_to_end({{output.read, &run.output},
                 {command_errors.read, &run.command.errors},
                 {feed_errors.read, &run.feed.errors}});
    if (run.command.started)
        wait_for(command_child, run.command);
    if (run.feed.started)
        wait_for(feed_child, run.feed);
    return run;
}

std::string describe_wait_status(int status)
{
    if (WIFSIGNALED(status)) {
        const char* description = sigdescr_np(WTERMSIG(status));
        return "killed by signal " + std::to_string(WTERMSIG(status)) +
               (description ? std::string(" (") + description + ")" : std::string());
    }
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return "wait status " + std::to_string(status);
}
