/*
 * Runs each task in a forked child, a limited number at a time, and returns one text per task,
 * empty when it succeeded. A child's writes to ordinary memory are lost with it, so results come
 * back through shared_memory, which must exist before the fork.
 */
#include "prngreport/forked.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <new>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "prngreport/battery_pipe.h"
#include "prngreport/child_process.h"

shared_memory::shared_memory(size_t size) : size_(size)
{
    // MAP_SHARED lets this process see what children write; anonymous pages start as zeros. A size
    // of 0 makes mmap fail.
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
    std::map<pid_t, size_t> running;
    // False means that wait itself failed, as when no child is left; both loops then stop instead
    // of spinning.
    auto wait_for_one = [&] {
        int status = 0;
        pid_t child;
        while ((child = wait(&status)) < 0 && errno == EINTR) {
        }
        if (child < 0)
            return false;
        const auto found = running.find(child);
        // wait may return a child not started here, which is passed over.
        if (found != running.end()) {
            if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                endings[found->second] = describe_wait_status(status);
            running.erase(found);
        }
        return true;
    };
    for (size_t i = 0; i < tasks.size(); ++i) {
        while (running.size() >= (jobs == 0 ? 1 : jobs) && wait_for_one()) {
        }
        // What is buffered now would otherwise be written by both processes.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // The child never returns into the caller's code: no exit
            // handlers, no destructors of this process's objects.
            int code = 0;
            // An exception must not unwind into the caller's frames in the child; it becomes
            // status 1.
            try {
                tasks[i]();
            } catch (...) {
                code = 1;
            }
            // _exit does not flush stdio's buffers.
            std::fflush(nullptr);
            _exit(code);
        }
        if (child < 0)
            endings[i] = "could not be started";
        else
            running[child] = i;
    }
    while (!running.empty() && wait_for_one()) {
    }
    return endings;
}
