#pragma once
// The engines' results kept as files, one a job, so that a run stopped half
// way (Ctrl-C, a kill, a reboot) goes on where it stopped, and so that a
// scheduler's jobs can each leave theirs: DIR/results/KEY.json records what
// it is the result of (the plan, the stream's command, the engine's
// arguments), the bytes the stream gave, the engine's result lines and the
// seconds the run took, on the wall and of the processors, which later runs
// order and estimate their jobs by. Each
// is put in place whole; a job is done once its file is there and holds
// the result of that very job.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "prngreport/jobs/job.h"

// A file's bytes; false when it cannot be read.
bool read_text_file(const std::string& path, std::string& text);

// A file put in place whole; false with the reason when it cannot be.
bool write_text_file(const std::string& path, const std::string& text, std::string& why);

// A file read without trusting it: never through a link, never a FIFO or
// a device (it would block, or never end), never past `bound` bytes.
enum class file_read { absent, read, refused };
file_read read_checked_file(const std::string& path, size_t bound, std::string& text, std::string& why);

// FNV-1a of a text in 16 hex digits, the same from every build on every
// machine: what a kept file records of the plan it belongs to, or of its
// own contents, to be told from another's or from one changed since.
std::string text_digest(const std::string& text);

// Where results are kept: a folder ("" for none), the digest of the plan
// they belong to, where the runs whose results could not be kept are
// told, each with its cause (nullptr: nowhere but standard error), and
// where the kept results taken again are.
struct result_store {
    std::string directory;
    std::string plan;
    std::vector<std::string>* lost = nullptr;
    // Where the kept results a run takes again are told (nullptr: nowhere).
    std::vector<reused_result>* reused = nullptr;
};

// Each engine's result files are kept within the bound it gives, none
// past this.
constexpr size_t largest_result_file_bound = size_t{4} << 20;

std::string result_path(const result_store& store, const engine_job& job);

// The job's kept result: none yet; one read as its run would have given it;
// or one that cannot be taken, with the file and the reason in `why`.
enum class kept_result { none, good, bad };
kept_result load_result(const result_store& store, const engine_job& job, test_run& run, std::string& why);

// Keeps a run that gave its results, with its wall and processor seconds;
// false with the reason when it cannot.
bool store_result(const result_store& store, const engine_job& job, const test_run& run, std::string& why);

// A kept result's seconds under `name` ("seconds", "engine_processor_seconds",
// "stream_processor_seconds"); 0 where it has none, as one kept before they
// were timed.
double seconds_kept(const nlohmann::ordered_json& kept, const char* name);
