#include "prngreport/engines/streamtest_engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "generators/find_generator.h"
#include "prngreport/process/byte_digest.h"
#include "prngreport/process/ending.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/forked.h"
#include "prngreport/process/spawn.h"
#include "prngreport/process/strays.h"
#include "streams/byte_source.h"
#include "streams/lengths.h"
#include "streamtest/judgement.h"

namespace {

using json = nlohmann::json;

// A record is a few hundred results a length: far below this.
constexpr size_t record_cap = size_t{64} << 20;

// What the child says instead of a record where it cannot run: a thread
// or a process it cannot start (a limit on processes) ends it with this
// line, not with an abort.
constexpr char child_failed[] = "cannot run: ";
// The parent takes the child's text as a reason only when this status and the line's opening words
// come together.
constexpr int child_failed_status = 3;
// A terminate handler takes no arguments, so the descriptor reaches it through this variable, set
// in the child before the handler is installed.
int child_output = -1;

[[noreturn]] void fail_in_child(const std::string& why)
{
    write_all(child_output, child_failed + why);
    _exit(child_failed_status);
}

[[noreturn]] void end_child_on_exception()
{
    std::string why = "an unknown failure";
    try {
        if (const std::exception_ptr failure = std::current_exception())
            std::rethrow_exception(failure);
    } catch (const std::exception& failure) {
        why = failure.what();
    } catch (...) {
    }
    fail_in_child(why);
}

// A user's stream as its tests take it, its bytes digested on the way at
// each length the run may end at: the record keeps the digest of the bytes
// its tests took, which a resume compares with the stream's again.
class digested_source : public byte_source {
public:
    digested_source(std::shared_ptr<byte_source> source, std::vector<uint64_t> lengths)
        : source_(std::move(source)), digests_(std::move(lengths))
    {}
    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) override
    {
        source_->fill(buffer, count, got, problem);
        digests_.add(buffer, got);
    }
    bool may_wait() const override { return source_->may_wait(); }
    std::string at(uint64_t length) const { return digests_.at(length); }

private:
    std::shared_ptr<byte_source> source_;
    prefix_digests digests_;
};

// The child's command line read back: false for one that is not as
// streamtest_child_command makes it.
bool read_child_command(const std::vector<std::string>& arguments, engine_stream& stream, uint64_t& to,
                        unsigned& threads)
{
    bool word_given = false, to_given = false, stream_given = false;
    for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        char* end = nullptr;
        errno = 0;
        const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        const bool counted = !value.empty() && value[0] != '-' && *end == '\0' && errno == 0;
        if (name == "--word" && counted && (number == 8 || number == 16 || number == 32 || number == 64)) {
            stream.word_bits = static_cast<int>(number);
            word_given = true;
        } else if (name == "--to" && counted && number > 0) {
            to = number;
            to_given = true;
        } else if (name == "--jobs" && counted && number > 0 && number <= 1024) {
            threads = static_cast<unsigned>(number);
        } else if (name == "--generator" && !stream_given && (stream.row = find_generator(value.c_str()))) {
            stream_given = true;
        } else if (name == "--form" && stream.row != nullptr && (value == "sample" || value == "full")) {
            stream.full_form = value == "full";
        } else if (name == "--command" && !stream_given) {
            stream.shell_command = value;
            stream_given = true;
        } else {
            return false;
        }
    }
    return arguments.size() % 2 == 0 && word_given && to_given && stream_given;
}

std::string& child_program()
{
    static std::string program = suite_program("prngreport");
    return program;
}

}  // namespace

int engine_word_bits(const engine_stream& stream)
{
    if (stream.row == nullptr)
        return stream.word_bits;
    return form_word_bits(stream.row, stream.full_form ? stream_form::full : stream_form::sample);
}

const std::string& streamtest_child_program()
{
    return child_program();
}

void use_streamtest_child_program(const std::string& program)
{
    child_program() = program;
}

std::vector<std::string> streamtest_child_command(const std::string& program, const engine_stream& stream, uint64_t to)
{
    std::vector<std::string> command = {
        program, streamtest_child_mode, "--word", std::to_string(engine_word_bits(stream)), "--to", std::to_string(to)};
    if (stream.row != nullptr)
        command.insert(command.end(),
                       {"--generator", stream.row->name, "--form", stream.full_form ? "full" : "sample"});
    else
        command.insert(command.end(), {"--command", stream.shell_command});
    return command;
}

[[noreturn]] void streamtest_child(const std::vector<std::string>& arguments)
{
    child_output = STDOUT_FILENO;
    std::set_terminate(end_child_on_exception);
    engine_stream stream;
    uint64_t to = 0;
    unsigned threads = 1;
    if (!read_child_command(arguments, stream, to, threads))
        fail_in_child("not a command line of streamtest's child");
    std::shared_ptr<byte_source> source;
    if (stream.row != nullptr) {
        source = generator_source(*stream.row, stream.full_form ? stream_form::full : stream_form::sample);
    } else {
        int pipe_ends[2];
        if (pipe2(pipe_ends, O_CLOEXEC) != 0)
            fail_in_child("no pipe: " + system_reason(errno));
        const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
        std::string why;
        // In this child's group, which the report ends as a whole; its
        // complaints once its reader has gone (a traceback of a closed
        // pipe) are no part of the report. Started before the tests'
        // threads, while this process has only one.
        if (nothing < 0 ||
            start_program({"/bin/sh", "-c", stream.shell_command}, {nothing, pipe_ends[1], nothing}, getpid(), why) < 0)
            fail_in_child("cannot start the stream's command: " + why);
        close(pipe_ends[1]);
        if (dup2(pipe_ends[0], STDIN_FILENO) < 0)
            fail_in_child("cannot read the stream's command: " + system_reason(errno));
        source = standard_input_source();
    }
    run_plan plan;
    plan.lengths = doublings(streamtest_first_length, to);
    std::shared_ptr<digested_source> digested;
    if (stream.row == nullptr)
        source = digested = std::make_shared<digested_source>(source, plan.lengths);
    plan.word_bits = engine_word_bits(stream);
    plan.jobs = threads;
    std::vector<length_results> seen;
    run_hooks hooks;
    hooks.length_done = [&](const length_results& length) {
        seen.push_back(length);
        return !judge_run(seen, plan.lengths.size() - seen.size()).fails_at;
    };
    const run_outcome outcome = run_tests(std::move(source), plan, hooks);
    // Short of memory or threads the run stops where it is: no record of a
    // run that went to its end.
    if (outcome.aborted)
        fail_in_child(outcome.problem);
    streamtest_record record;
    record.word_bits = plan.word_bits;
    record.to = to;
    // The bytes its tests took: what the stream gave past them, read ahead
    // while the last length's results were gathered, depends on timing.
    record.bytes_read =
        outcome.ended_early || outcome.lengths.empty() ? outcome.bytes_read : outcome.lengths.back().bytes;
    record.ended_early = outcome.ended_early;
    record.problem = outcome.problem;
    record.untested = outcome.ended_early ? 0 : plan.lengths.size() - outcome.lengths.size();
    record.lengths = outcome.lengths;
    if (digested)
        record.digest = digested->at(record.bytes_read);
    write_all(STDOUT_FILENO, streamtest_record_text(record));
    // No destructors: the tests' threads may still hold what they read.
    _exit(0);
}

bool run_streamtest_engine(const std::vector<std::string>& command, unsigned threads, double deadline,
                           streamtest_record& record, std::string& why, double* processor_seconds)
{
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        why = "could not be started: " + system_reason(errno);
        return false;
    }
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> arguments = command;
    arguments.insert(arguments.end(), {"--jobs", std::to_string(std::max(1u, threads))});
    const auto start = std::chrono::steady_clock::now();
    // A program of its own, not a fork of this one, which runs threads:
    // the child starts threads of its own, which a fork of a process with
    // threads cannot be trusted to do.
    std::string reason = "no /dev/null";
    const pid_t child = nothing < 0 ? -1 : start_program(arguments, {nothing, pipe_ends[1], STDERR_FILENO}, 0, reason);
    if (nothing >= 0)
        close(nothing);
    close(pipe_ends[1]);
    if (child < 0) {
        close(pipe_ends[0]);
        why = "could not be started: " + reason;
        return false;
    }
    keep_group(child);

    std::string text;
    std::string stopped;
    for (;;) {
        const double left = deadline - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (deadline > 0 && left <= 0) {
            stopped = "timed out after " + std::to_string(static_cast<long long>(deadline)) + " s";
            break;
        }
        pollfd wait_for{pipe_ends[0], POLLIN, 0};
        const int ready = poll(&wait_for, 1, deadline > 0 ? static_cast<int>(std::min(left, 1.0) * 1000) + 1 : 1000);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t count = read(pipe_ends[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
        if (text.size() > record_cap) {
            stopped = "wrote more than its record holds";
            break;
        }
    }
    close(pipe_ends[0]);
    // The child and whatever it started (the user's command, and any child
    // of that) end with the run.
    kill(-child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    forget_child(child);
    end_strays(child);
    forget_group(child);
    // A built-in's stream is drawn in the child itself: its time is the
    // engine's. A user's command, never waited for there, counts for none.
    if (processor_seconds != nullptr)
        *processor_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!stopped.empty()) {
        why = stopped;
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == child_failed_status && text.starts_with(child_failed)) {
        why = text;
        return false;
    }
    if (!exited_cleanly(status) || text.empty()) {
        why = "its child " + describe_wait_status(status);
        return false;
    }
    return streamtest_record_of(text, record, why);
}

std::string streamtest_record_text(const streamtest_record& record)
{
    json lengths = json::array();
    for (const length_results& length : record.lengths) {
        json results = json::array();
        for (const test_result& result : length.results)
            results.push_back({result.name, result.p, result.q});
        lengths.push_back({{"bytes", length.bytes}, {"results", results}});
    }
    json text = {{"word", record.word_bits},
                 {"to", record.to},
                 {"bytes_read", record.bytes_read},
                 {"ended_early", record.ended_early},
                 {"problem", record.problem},
                 {"untested", record.untested},
                 {"lengths", lengths}};
    if (!record.digest.empty())
        text["sha256"] = record.digest;
    return text.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool streamtest_record_of(const std::string& text, streamtest_record& record, std::string& why)
{
    const json kept = json::parse(text, nullptr, false);
    why = "not a record of streamtest's results";
    if (kept.is_discarded() || !kept.is_object())
        return false;
    try {
        streamtest_record read;
        read.word_bits = kept.at("word").get<int>();
        read.to = kept.at("to").get<uint64_t>();
        read.bytes_read = kept.at("bytes_read").get<uint64_t>();
        read.ended_early = kept.at("ended_early").get<bool>();
        read.problem = kept.at("problem").get<std::string>();
        read.untested = kept.at("untested").get<size_t>();
        if (kept.contains("sha256"))
            read.digest = kept.at("sha256").get<std::string>();
        uint64_t last = 0;
        for (const json& length : kept.at("lengths")) {
            length_results each;
            each.bytes = length.at("bytes").get<uint64_t>();
            if (each.bytes <= last)
                return false;
            last = each.bytes;
            for (const json& result : length.at("results")) {
                test_result one;
                one.name = result.at(0).get<std::string>();
                one.p = result.at(1).get<double>();
                one.q = result.at(2).get<double>();
                if (!(one.q >= 0 && one.q <= 1) || !(one.p >= 0 && one.p <= 1))
                    return false;
                each.results.push_back(one);
            }
            read.lengths.push_back(std::move(each));
        }
        record = std::move(read);
    } catch (const json::exception&) {
        return false;
    }
    why.clear();
    return true;
}
