/*
 * Estimates how many threads compete for the processors by sampling thread states from /proc.
 * other_work_now takes a series of looks, each a list of parsed thread states, and tally_threads
 * turns them into counts per look for this process's session and for the others. steady_mean then
 * reduces each series of counts to one figure. Where threads are not grouped by session, all of
 * them count as beside this process and `groups` stays empty.
 */
#include "prngreport/process/machine_load.h"

#include <algorithm>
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
    // A file that cannot be opened gives "", which parse_thread_stat turns down, so a thread that
    // ends between the listing and this read is skipped.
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
        // /proc also holds entries that are not processes; those of processes have names of digits
        // only.
        const std::string pid = process->path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code gone;
        for (listing task(process->path() / "task", gone); !gone && task != listing(); task.increment(gone)) {
            // The looking thread is itself running while it reads, so it would add one to each
            // look.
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

double steady_mean(std::vector<double> counts)
{
    if (counts.empty())
        return 0;
    std::sort(counts.begin(), counts.end());
    // 20 counts lose 2 at each end and the mean is over 16; fewer than 8 lose none. At least one
    // count is left, so the division below is never by zero.
    const size_t cut = counts.size() / 8;
    double sum = 0;
    for (size_t i = cut; i < counts.size() - cut; ++i)
        sum += counts[i];
    return sum / static_cast<double>(counts.size() - 2 * cut);
}

other_work tally_threads(const std::vector<std::vector<thread_state>>& looks, long own, bool grouped)
{
    // Each group's runnable threads look by look, none where it was not seen.
    std::vector<double> beside(looks.size(), 0.0);
    std::map<long, std::vector<double>> by_session;
    for (size_t look = 0; look < looks.size(); ++look)
        for (const thread_state& thread : looks[look]) {
            if (!thread.runnable)
                continue;
            // Without grouping the session does not matter, and other sessions' threads are added
            // here too.
            if (!grouped || thread.session == own) {
                beside[look] += 1;
                continue;
            }
            std::vector<double>& counts = by_session[thread.session];
            // Takes effect when a session is first met; the looks in which it has no runnable
            // thread stay 0 and so lower its mean.
            counts.resize(looks.size(), 0.0);
            counts[look] += 1;
        }
    other_work work;
    work.beside = steady_mean(beside);
    // A session with one runnable thread in 2 of 16 looks loses both to the cut and is left out;
    // with 4 of 16, two ones remain among 12 counts, a figure of 1/6.
    for (const auto& [session, counts] : by_session)
        if (const double steady = steady_mean(counts); steady > 0)
            work.groups.push_back(steady);
    return work;
}

other_work other_work_now(double seconds)
{
    if (!std::filesystem::exists("/proc/self/task"))
        return {};
    // Where this setting cannot be read the text is empty, and the threads are taken as ungrouped.
    const bool grouped = file_text("/proc/sys/kernel/sched_autogroup_enabled").starts_with("1");
    // The entries under /proc/PID/task are named by thread id, so the process's pid would not do
    // for a thread other than the main one.
    const std::string looker = std::to_string(gettid());
    constexpr auto between = std::chrono::milliseconds(25);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::vector<thread_state>> looks;
    // The first look comes before the time is tested, so even with `seconds` 0 there is one to
    // tally.
    do {
        looks.push_back(every_thread(looker));
        std::this_thread::sleep_for(between);
    } while (std::chrono::steady_clock::now() < until);
    return tally_threads(looks, getsid(0), grouped);
}
