#include "prngreport/process/machine_load.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every thread's state now, but that of the thread looking.
std::vector<thread_state> every_thread(const std::string& looker)
{
    // Processes and threads come and go while they are listed: one gone
    // ends its own listing, and no more.
    using listing = std::filesystem::directory_iterator;
    std::vector<thread_state> threads;
    std::error_code error;
    for (listing process("/proc", error); !error && process != listing(); process.increment(error)) {
        const std::string pid = process->path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code gone;
        for (listing task(process->path() / "task", gone); !gone && task != listing(); task.increment(gone)) {
            if (task->path().filename() == looker)
                continue;
            if (const auto state = parse_thread_stat(file_text((task->path() / "stat").string())))
                threads.push_back(*state);
        }
    }
    return threads;
}

}  // namespace

std::optional<thread_state> parse_thread_stat(const std::string& text)
{
    // "TID (NAME) STATE PPID PGRP SESSION ...": the name may hold spaces and
    // parentheses of its own.
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(name_end + 1));
    std::string state;
    long parent = 0, group = 0, session = 0;
    if (!(fields >> state >> parent >> group >> session) || state.size() != 1)
        return std::nullopt;
    return thread_state{state == "R", session};
}

double other_work::threads() const
{
    double count = beside;
    for (const double each : groups)
        count += each;
    return count;
}

other_work tally_threads(const std::vector<std::vector<thread_state>>& looks, long own, bool grouped)
{
    other_work work;
    if (looks.empty())
        return work;
    std::map<long, double> by_session;
    for (const std::vector<thread_state>& look : looks)
        for (const thread_state& thread : look)
            if (thread.runnable)
                (!grouped || thread.session == own ? work.beside : by_session[thread.session]) += 1;
    const double count = static_cast<double>(looks.size());
    work.beside /= count;
    for (const auto& [session, runnable] : by_session)
        work.groups.push_back(runnable / count);
    return work;
}

other_work other_work_now(double seconds)
{
    if (!std::filesystem::exists("/proc/self/task"))
        return {};
    const bool grouped = file_text("/proc/sys/kernel/sched_autogroup_enabled").starts_with("1");
    const std::string looker = std::to_string(gettid());
    constexpr auto between = std::chrono::milliseconds(25);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::vector<thread_state>> looks;
    do {
        looks.push_back(every_thread(looker));
        std::this_thread::sleep_for(between);
    } while (std::chrono::steady_clock::now() < until);
    return tally_threads(looks, getsid(0), grouped);
}
