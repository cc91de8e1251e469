/*
 * Runs tasks in forked children and gathers how each ended, with a shared mapping and a descriptor
 * writer for handing results back. run_forked forks until the limit is met, then waits for a child
 * to end before the next fork; running and task_of stay parallel, so an ended child's position
 * leads to its task's slot in the answer. A task that throws or cannot be started does not stop
 * the others.
 */
#include "prngreport/process/forked.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "prngreport/process/ending.h"
#include "prngreport/process/spawn.h"
#include "prngreport/process/strays.h"

shared_memory::shared_memory(size_t size) : size_(size)
{
    // A size of 0 makes mmap fail, and so ends in bad_alloc.
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    bytes_ = static_cast<uint8_t*>(mapped);
}

shared_memory::~shared_memory()
{
    munmap(bytes_, size_);
}

std::vector<std::string> run_forked(const std::vector<std::function<void()>>& tasks, unsigned jobs)
{
    std::vector<std::string> endings(tasks.size());
    std::vector<pid_t> running;
    std::vector<size_t> task_of;  // beside running
    auto wait_for_one = [&] {
        int status = 0;
        const size_t ended = wait_for_one_of(running, status);
        if (!exited_cleanly(status))
            endings[task_of[ended]] = describe_wait_status(status);
        // The group is forgotten only after this call, so a signal arriving meanwhile still finds
        // it recorded.
        end_strays(running[ended]);
        forget_group(running[ended]);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(ended));
        task_of.erase(task_of.begin() + static_cast<std::ptrdiff_t>(ended));
    };
    for (size_t i = 0; i < tasks.size(); ++i) {
        while (running.size() >= std::max(jobs, 1u))
            wait_for_one();
        // What is buffered now would otherwise be written by both processes.
        std::fflush(nullptr);
        // Taken before the fork, as getpid in the child would give the child's own.
        const pid_t parent = getpid();
        const pid_t child = fork_child();
        if (child == 0) {
            settle_forked_child(parent);
            // The child never returns into the caller's code: no exit
            // handlers, no destructors of this process's objects.
            int code = 0;
            try {
                tasks[i]();
            } catch (...) {
                // The exception's text is lost, but status 1 gives the task an ending that is not
                // empty.
                code = 1;
            }
            // _exit does not flush stdio, so the task's buffered output has to be written here.
            std::fflush(nullptr);
            _exit(code);
        }
        if (child < 0) {
            endings[i] = "could not be started: " + system_reason(errno);
        } else {
            setpgid(child, child);
            keep_group(child);
            running.push_back(child);
            task_of.push_back(i);
        }
    }
    while (!running.empty())
        wait_for_one();
    return endings;
}

void write_all(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A short write goes on from where it stopped; a count of 0 ends the loop too, which could
        // otherwise spin.
        if (count <= 0)
            return;
        done += static_cast<size_t>(count);
    }
}
