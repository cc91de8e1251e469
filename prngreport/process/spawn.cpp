#include "prngreport/process/spawn.h"

#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

pid_t start_program(const std::vector<std::string>& arguments, standard_descriptors descriptors,
                    std::string& why)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, descriptors.input, 0);
    posix_spawn_file_actions_adddup2(&actions, descriptors.output, 1);
    posix_spawn_file_actions_adddup2(&actions, descriptors.errors, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // A signal this process ignores (SIGPIPE, to see EPIPE on its own
    // writes) would stay ignored across exec; a child must die of it.
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int result = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        why = std::generic_category().message(result);
        return -1;
    }
    return child;
}

int wait_for_child(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

size_t wait_for_one_of(const std::vector<pid_t>& children, int& status)
{
    // A process descriptor per child turns its end into something poll can
    // wait for beside the others, without reaping any child but these.
    std::vector<pollfd> ends;
    for (const pid_t child : children) {
        const int descriptor = pidfd_open(child, 0);
        if (descriptor < 0)
            break;
        ends.push_back({descriptor, POLLIN, 0});
    }
    size_t ended = 0;
    if (ends.size() == children.size()) {
        while (poll(ends.data(), ends.size(), -1) < 0 && errno == EINTR) {
        }
        while (ended + 1 < ends.size() && ends[ended].revents == 0)
            ++ended;
    }
    // Without process descriptors (an old kernel), the first child is waited
    // for: slower to refill its place, never wrong.
    for (const pollfd& end : ends)
        close(end.fd);
    status = wait_for_child(children[ended]);
    return ended;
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

bool exited_cleanly(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
