#include "prngreport/process/spawn.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

#include "prngreport/process/ending.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/strays.h"

extern char** environ;

namespace {

// The children this process started and has not reaped yet. A fork and
// the child's place here are one step under the lock, so that no other
// thread sees the child without its place.
std::mutex children_lock;
std::unordered_set<pid_t> own_children;

// `value` in decimal at `text`, with its NUL: in a child between fork and
// exec, where nothing may allocate.
void write_decimal(char* text, long value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        *text++ = digits[--count];
    *text = '\0';
}

// The descriptor `from` as a copy of its own at 3 or above, so that putting
// the three in place at 0, 1 and 2 overwrites none of them.
int lifted(int from)
{
    return fcntl(from, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

pid_t start_program(const std::vector<std::string>& arguments, standard_descriptors descriptors, pid_t group,
                    std::string& why)
{
    const std::string path = arguments[0].find('/') == std::string::npos ? find_program(arguments[0]) : arguments[0];
    if (path.empty()) {
        why = system_reason(ENOENT);
        return -1;
    }
    // Everything the child needs is made before the fork: between the fork
    // and the exec it may only make calls that take no lock.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Its environment names its job's group: what leaves the group is still
    // known by it (strays.h).
    const size_t tag_length = std::strlen(stray_tag);
    std::vector<char*> environment;
    for (char** each = environ; *each != nullptr; ++each)
        if (std::strncmp(*each, stray_tag, tag_length) != 0)
            environment.push_back(*each);
    char tag[64];
    std::memcpy(tag, stray_tag, tag_length);
    write_decimal(tag + tag_length, group);
    environment.push_back(tag);
    environment.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        why = "no pipe: " + system_reason(errno);
        return -1;
    }
    const pid_t parent = getpid();
    std::unique_lock<std::mutex> hold(children_lock);
    const pid_t child = fork();
    if (child == 0) {
        if (group == 0)
            write_decimal(tag + tag_length, getpid());
        setpgid(0, group);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        for (int each = 1; each < NSIG; ++each)
            sigaction(each, &default_action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int input = lifted(descriptors.input), output = lifted(descriptors.output),
                  errors = lifted(descriptors.errors);
        if (input >= 0 && output >= 0 && errors >= 0 && dup2(input, 0) == 0 && dup2(output, 1) == 1 &&
            dup2(errors, 2) == 2)
            execve(path.c_str(), argv.data(), environment.data());
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) {
            // Nothing is left to tell it with.
        }
        _exit(127);
    }
    const int fork_error = errno;
    if (child > 0)
        own_children.insert(child);
    hold.unlock();
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        why = system_reason(fork_error);
        return -1;
    }
    // Set here too, so that the group exists before this call returns
    // whichever of the two runs first.
    setpgid(child, group == 0 ? child : group);
    int error = 0;
    ssize_t count;
    while ((count = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (count > 0) {
        wait_for_child(child);
        why = system_reason(error);
        return -1;
    }
    return child;
}

void settle_forked_child(pid_t parent)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    reset_ending_in_child();
}

pid_t fork_child()
{
    const std::lock_guard<std::mutex> hold(children_lock);
    const pid_t child = fork();
    if (child > 0)
        own_children.insert(child);
    return child;
}

bool started_here(pid_t pid)
{
    const std::lock_guard<std::mutex> hold(children_lock);
    return own_children.count(pid) > 0;
}

void forget_child(pid_t pid)
{
    const std::lock_guard<std::mutex> hold(children_lock);
    own_children.erase(pid);
}

int wait_for_child(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    forget_child(child);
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

std::string system_reason(int error)
{
    return std::generic_category().message(error);
}
