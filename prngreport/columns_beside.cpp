/*
 * Measures the pictures and rates in a forked child while the caller goes on, and brings them back
 * as text through a pipe. The constructor forks; the child fills its own copy of the report,
 * writes the text and exits. finish() reads that text to its end, reaps the child and fills the
 * caller's report. Where the pipe, the fork, the child or the reading of its text fails, finish()
 * measures in this process instead. The report and options are held by reference, so they must
 * outlive the object.
 */
#include "prngreport/columns_beside.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "prngreport/columns/load_state_draws.h"
#include "prngreport/columns/stream_columns.h"
#include "prngreport/messages/say.h"
#include "prngreport/process/ending.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/forked.h"
#include "prngreport/process/spawn.h"
#include "prngreport/process/strays.h"
#include "prngreport/stored_columns.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The two phases' seconds on the first line, then the columns as a plan
// keeps them; %a keeps each figure exactly.
std::string handed_back(const report& whole)
{
    char seconds[128];
    // Takes the last two timings, so it must run straight after measure_pictures_and_rates, which
    // appends just those two.
    const size_t last = whole.timings.size();
    std::snprintf(seconds, sizeof seconds, "%a %a\n", whole.timings[last - 2].seconds, whole.timings[last - 1].seconds);
    return seconds + columns_text("", whole);
}

bool taken_back(const std::string& text, report& whole, std::string& why)
{
    const size_t end = text.find('\n');
    double pictures = 0, rates = 0;
    // A first line "0x1.8p+1 0x1p+2" gives 3 seconds for the pictures and 4 for the rates.
    if (end == std::string::npos || std::sscanf(text.c_str(), "%la %la", &pictures, &rates) != 2) {
        why = "it handed back no columns";
        return false;
    }
    // The columns are read before the timings go in, so a failure here leaves no phase listed
    // twice when finish() measures again.
    if (!columns_of_text(text.substr(end + 1), "", whole, why))
        return false;
    // In the order they ran: after the cost, before the engines.
    whole.timings.insert(whole.timings.begin() + 1, {{"pictures", pictures}, {"rates", rates}});
    return true;
}

}  // namespace

void measure_pictures_and_rates(report& whole, const options& chosen, const std::string& ent)
{
    auto start = std::chrono::steady_clock::now();
    say("pictures and samples");
    draw_pictures_and_samples(whole.generators, chosen.jobs, ent, chosen.limits.ent());
    whole.timings.push_back({"pictures", seconds_since(start)});
    start = std::chrono::steady_clock::now();
    say("rates, and the columns of the streams given");
    measure_streams(whole.generators, suite_program("samplestream"), chosen.epochs, ent, chosen.limits,
                    streams_at_once(chosen.jobs));
    whole.timings.push_back({"rates", seconds_since(start)});
}

columns_beside::columns_beside(report& whole, const options& chosen, const std::string& ent)
    : whole_(whole), chosen_(chosen), ent_(ent)
{
    int ends[2];
    // Close-on-exec keeps the pipe out of programs started later; one holding the writing end
    // would keep finish() from seeing the end of the text.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        not_started_ = "no pipe: " + system_reason(errno);
        return;
    }
    // What is buffered now would otherwise be written by both processes.
    std::fflush(nullptr);
    // Taken before the fork, as getpid() in the child would give the child's own number.
    const pid_t parent = getpid();
    child_ = fork_child();
    if (child_ == 0) {
        settle_forked_child(parent);
        // What its children leave of their groups comes back to it, as it
        // would to the report, and ends with it.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        close(ends[0]);
        int code = 0;
        try {
            // whole_ is the child's copy since the fork: nothing stored in it reaches the parent
            // except through the pipe.
            measure_pictures_and_rates(whole_, chosen_, ent_);
            write_all(ends[1], handed_back(whole_));
        } catch (...) {
            code = 1;
        }
        std::fflush(nullptr);
        end_every_child();
        // _exit skips the exit handlers and static destructors copied from the parent, and does
        // not flush stdio, hence the flush above.
        _exit(code);
    }
    // While the parent held a writing end itself, its read in finish() would never meet the end.
    close(ends[1]);
    if (child_ < 0) {
        not_started_ = "could not be started: " + system_reason(errno);
        close(ends[0]);
        return;
    }
    // The child leads a group numbered by its own pid, so that one number names both in finish().
    setpgid(child_, child_);
    keep_group(child_);
    from_child_ = ends[0];
}

columns_beside::~columns_beside()
{
    finish();
}

double columns_beside::finish()
{
    if (done_)
        return 0;
    // Set before the work, so that the destructor does not start it over if measuring here throws.
    done_ = true;
    const auto start = std::chrono::steady_clock::now();
    std::string why = not_started_;
    bool taken = false;
    if (child_ > 0) {
        std::string text;
        char buffer[65536];
        // Reads to the end before waiting: a child blocked on a full pipe would never exit.
        for (ssize_t count; (count = read(from_child_, buffer, sizeof buffer)) != 0;) {
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                break;
            text.append(buffer, static_cast<size_t>(count));
        }
        close(from_child_);
        const int status = wait_for_child(child_);
        end_strays(child_);
        forget_group(child_);
        if (!exited_cleanly(status))
            why = describe_wait_status(status);
        else
            taken = taken_back(text, whole_, why);
    }
    const double waited = seconds_since(start);
    if (!taken) {
        say("the pictures and rates measured again, after the engines: their child " + why);
        // In the order they ran: after the cost, before the engines.
        std::vector<phase_time> later(whole_.timings.begin() + 1, whole_.timings.end());
        // Cut back to the cost, so the phases append in order: cost, engines becomes cost,
        // pictures, rates, engines.
        whole_.timings.resize(1);
        measure_pictures_and_rates(whole_, chosen_, ent_);
        whole_.timings.insert(whole_.timings.end(), later.begin(), later.end());
        // Counts the measuring done here as well as the wait for the child.
        return seconds_since(start);
    }
    return waited;
}
