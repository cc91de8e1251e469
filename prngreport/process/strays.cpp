#include "prngreport/process/strays.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "prngreport/process/spawn.h"

const char stray_tag[] = "PRNGREPORT_GROUP=";

namespace {

// "/proc/self/task/" + `name` + "/children", into `path`.
void children_path(char (&path)[64], const char* name)
{
    const char start[] = "/proc/self/task/", end[] = "/children";
    size_t at = 0;
    for (const char* part : {start, name, end})
        for (; *part != '\0' && at + 1 < sizeof path; ++part)
            path[at++] = *part;
    path[at] = '\0';
}

// Calls `each` for every child of every thread of this process, as the
// kernel lists them in /proc/self/task/TID/children; with only the calls a
// signal handler may make.
template <typename visit> void for_each_child(visit&& each)
{
    const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return;
    alignas(dirent64) char entries[4096];
    for (ssize_t count; (count = getdents64(tasks, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < count;) {
            const dirent64* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            char path[64];
            children_path(path, entry->d_name);
            const int list = open(path, O_RDONLY | O_CLOEXEC);
            if (list < 0)
                continue;
            // "1234 1240 " : a pid cut between two reads goes on in the next.
            char text[512];
            pid_t pid = 0;
            for (ssize_t got; (got = read(list, text, sizeof text)) > 0;)
                for (ssize_t i = 0; i < got; ++i) {
                    if (text[i] >= '0' && text[i] <= '9') {
                        pid = pid * 10 + (text[i] - '0');
                    } else if (pid > 0) {
                        each(pid);
                        pid = 0;
                    }
                }
            if (pid > 0)
                each(pid);
            close(list);
        }
    }
    close(tasks);
}

// The process's state ('Z' once it has ended) and process group, from
// /proc/PID/stat; false once it is gone.
bool state_of(pid_t pid, char& state, pid_t& group)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[512];
    const ssize_t got = read(file, text, sizeof text - 1);
    close(file);
    if (got <= 0)
        return false;
    text[got] = '\0';
    // "1234 (name) S 1 1234 ...": the name may hold anything, the last ')'
    // ends it.
    const char* after = std::strrchr(text, ')');
    int parent = 0, read_group = 0;
    if (after == nullptr || std::sscanf(after + 1, " %c %d %d", &state, &parent, &read_group) != 3)
        return false;
    group = read_group;
    return true;
}

// The job's group its environment names; 0 for none (or none readable).
pid_t tagged_group(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/environ", static_cast<int>(pid));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(file);
    const std::string all = std::string(1, '\0') + text, word = std::string(1, '\0') + stray_tag;
    const size_t at = all.find(word);
    return at == std::string::npos ? 0 : std::atoi(all.c_str() + at + word.size());
}

}  // namespace

void adopt_orphans()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::atexit(end_every_child);
}

void end_strays(pid_t group)
{
    // Each one ended may leave children of its own, which come back here
    // once it has been reaped: rounds until one ends nothing.
    for (bool ended = true; ended;) {
        ended = false;
        std::vector<pid_t> children;
        for_each_child([&](pid_t pid) { children.push_back(pid); });
        for (const pid_t child : children) {
            char state = 0;
            pid_t child_group = 0;
            if (started_here(child) || !state_of(child, state, child_group))
                continue;
            // One that has ended is reaped whatever job it came from: every
            // child this process started itself is counted as its own.
            if (state == 'Z') {
                waitpid(child, nullptr, WNOHANG);
            } else if (child_group == group || tagged_group(child) == group) {
                kill(child, SIGKILL);
                while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
                }
                ended = true;
            }
        }
    }
}

void end_every_child()
{
    const int saved = errno;
    for (int round = 0; round < 1000; ++round) {
        bool any = false;
        for_each_child([&](pid_t pid) {
            any = true;
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        });
        if (!any)
            break;
    }
    errno = saved;
}
