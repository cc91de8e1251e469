/*
 * Keeps each job's result as one JSON file and takes it back only for the very job it was made by.
 * record_of builds what identifies a job, for both directions: store_result adds the run's bytes,
 * times and lines to it, and load_result compares the file against it before the engine parses the
 * lines. Reading goes through read_checked_file, which bounds the size and turns away whatever is
 * not a regular file. Failures come back as a reason in words, not as exceptions.
 */
#include "prngreport/jobs/result_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/whole_file.h"
#include "prngreport/engines/engine.h"
#include "prngreport/model/json_bytes.h"
#include "prngreport/process/spawn.h"

namespace {

using json = nlohmann::ordered_json;

// Written into each record and compared on loading, so raising it has every result kept so far
// refused.
constexpr int result_schema = 1;

// "a FIFO", "a directory": what a path that is no regular file is.
std::string kind_of(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// "2027-01-03T06:40:11Z".
std::string utc_time(std::time_t when)
{
    std::tm parts{};
    char text[32] = "";
    if (gmtime_r(&when, &parts) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// When a file kept by an older build, which did not say, was written.
std::string file_time(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? utc_time(status.st_mtime) : "";
}

// Whatever goes in here must come out the same each time the same job is made: load_result
// compares it field by field, and one changed word of either command line has the kept result
// refused.
json record_of(const result_store& store, const engine_job& job)
{
    // A user's command need not be UTF-8: its words are kept byte for byte.
    json stream = json::array();
    for (const std::string& word : job_stream(job))
        stream.push_back(json_of_bytes(word));
    return {{"result", result_schema},
            {"plan", store.plan},
            {"key", json_of_bytes(job.key)},
            {"stream", stream},
            {"engine", job_engine(job)}};
}

}  // namespace

// A value that is missing, not a number, zero or negative reads as 0, which the callers take as
// not known.
double seconds_kept(const nlohmann::ordered_json& kept, const char* name)
{
    const auto found = kept.find(name);
    return found != kept.end() && found->is_number() && found->get<double>() > 0 ? found->get<double>() : 0;
}

// Takes at most 64 MiB. A longer file, a link or an absent one all give the same false, as the
// reason is dropped.
bool read_text_file(const std::string& path, std::string& text)
{
    std::string why;
    return read_checked_file(path, size_t{64} << 20, text, why) == file_read::read;
}

bool write_text_file(const std::string& path, const std::string& text, std::string& why)
{
    char reason[256];
    if (write_whole_file(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size()), reason, sizeof reason))
        return true;
    why = path + " not written: " + reason;
    return false;
}

std::string text_digest(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Through unsigned char, since a signed char above 127 would be sign-extended and give
        // another digest on machines where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// Opens first and then examines the open descriptor, so the file checked is the file read even if
// the path is replaced in between. An absent file leaves `why` alone. A refusal in the middle of
// reading can leave part of the contents in `text`, so only the outcome `read` makes it usable.
file_read read_checked_file(const std::string& path, size_t bound, std::string& text, std::string& why)
{
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        // Saved before lstat can overwrite it.
        const int error = errno;
        struct stat status {};
        if (error == ENOENT)
            return file_read::absent;
        // O_NOFOLLOW makes open fail with ELOOP where the path's last part is a link; lstat looks
        // at the link itself and so can name it.
        why = error == ELOOP && lstat(path.c_str(), &status) == 0 ? kind_of(status.st_mode) + ", not a regular file"
                                                                  : "cannot be read: " + system_reason(error);
        return file_read::refused;
    }
    struct stat status {};
    file_read outcome = file_read::refused;
    if (fstat(file, &status) != 0)
        why = "cannot be read: " + system_reason(errno);
    else if (!S_ISREG(status.st_mode))
        why = kind_of(status.st_mode) + ", not a regular file";
    else if (static_cast<uint64_t>(status.st_size) > bound)
        why = "too large: " + std::to_string(status.st_size) + " bytes, past the bound of " + std::to_string(bound);
    else {
        text.clear();
        char buffer[8192];
        ssize_t count = 0;
        // The size from fstat may be out of date by now, so the bound holds here too. The text can
        // pass it by one buffer at most, and that excess is how growth is noticed below.
        while (text.size() <= bound && (count = read(file, buffer, sizeof buffer)) != 0) {
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                break;
            text.append(buffer, static_cast<size_t>(count));
        }
        if (count < 0)
            why = "cannot be read: " + system_reason(errno);
        else if (text.size() > bound)
            why = "grew past " + std::to_string(bound) + " bytes while it was read";
        else
            outcome = file_read::read;
    }
    close(file);
    return outcome;
}

std::string result_path(const result_store& store, const engine_job& job)
{
    return store.directory + "/results/" + job.key + ".json";
}

// Checks the shape first, then the plan, then the job, then the schema and the fields needed, so
// that the reason names the broadest mismatch. `run` is filled only after all of these hold,
// though the engine may still refuse the lines and leave its problem there.
kept_result load_result(const result_store& store, const engine_job& job, test_run& run, std::string& why)
{
    const std::string path = result_path(store, job);
    // What a writer that was killed left is no one's.
    remove_stale_temporaries(path.c_str());
    std::string text;
    const file_read read =
        read_checked_file(path, std::min(job.engine->record_bound, largest_result_file_bound), text, why);
    if (read == file_read::absent)
        return kept_result::none;
    auto refuse = [&](const std::string& cause) {
        // `cause` may be `why` itself, as in the first call below; the sum is built in full before
        // it is assigned.
        why = path + ": " + cause;
        return kept_result::bad;
    };
    if (read == file_read::refused)
        return refuse(why);
    if (text.empty())
        return refuse("empty");
    // With exceptions turned off, text that is not JSON gives a discarded value, tested next.
    const json kept = json::parse(text, nullptr, false);
    if (kept.is_discarded() || !kept.is_object() || !kept.contains("result"))
        return refuse("not a result of prngreport");
    const json expected = record_of(store, job);
    // A missing field reads as null, which equals no expected value, so an incomplete record is
    // refused like a wrong one.
    if (kept.value("plan", json()) != expected["plan"])
        return refuse("the result of another plan");
    if (kept.value("key", json()) != expected["key"] || kept.value("stream", json()) != expected["stream"] ||
        kept.value("engine", json()) != expected["engine"])
        return refuse("the result of another job (" +
                      (kept.value("key", json()).is_string() ? kept["key"].get<std::string>() : "unnamed") + ")");
    std::string lines;
    if (kept.value("result", json()) != result_schema || !kept.contains("bytes_drawn") ||
        !kept["bytes_drawn"].is_number_unsigned() || !kept.contains("lines") || !bytes_of_json(kept["lines"], lines))
        return refuse("not a result of prngreport");
    if (!job.engine->read(lines, kept["bytes_drawn"].get<uint64_t>(), job, run))
        return refuse(run.problem);
    // A digest of the bytes read, where the report saw them pass: a resume
    // reads the stream again and compares before it takes the result.
    const json digest = kept.value("sha256", json());
    // Anything but a string of 64 characters, the length of a SHA-256 in hex, counts as no digest.
    run.digest = digest.is_string() && digest.get<std::string>().size() == 64 ? digest.get<std::string>() : "";
    const json kept_at = kept.value("kept_at", json());
    run.kept_at = kept_at.is_string() ? kept_at.get<std::string>() : file_time(path);
    // Results kept before their runs were timed say nothing of it, nor
    // those kept before their processor time was.
    run.seconds = seconds_kept(kept, "seconds");
    run.processor = {seconds_kept(kept, "engine_processor_seconds"), seconds_kept(kept, "stream_processor_seconds")};
    return kept_result::good;
}

// Optional fields are left out, not written empty: the digest where the bytes were not seen to
// pass, and both processor times where the engine's is not known. load_result reads their absence
// as just that.
bool store_result(const result_store& store, const engine_job& job, const test_run& run, std::string& why)
{
    json record = record_of(store, job);
    record["bytes_drawn"] = run.bytes_drawn;
    if (!run.digest.empty())
        record["sha256"] = run.digest;
    record["kept_at"] = utc_time(std::time(nullptr));
    record["seconds"] = std::round(run.seconds * 1000) / 1000;
    if (run.processor.known()) {
        // Kept to the millisecond, 1.23456 as 1.235; a time under half a millisecond becomes 0 and
        // reads back as not known.
        record["engine_processor_seconds"] = std::round(run.processor.engine * 1000) / 1000;
        record["stream_processor_seconds"] = std::round(run.processor.stream * 1000) / 1000;
    }
    record["lines"] = json_of_bytes(run.output);
    // By default dump throws on a string that is not UTF-8; with `replace` it writes a substitute
    // character and the result is still kept.
    return write_text_file(result_path(store, job), record.dump(1, ' ', false, json::error_handler_t::replace) + "\n",
                           why);
}
