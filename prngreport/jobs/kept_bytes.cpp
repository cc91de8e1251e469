/*
 * Reads streams again and decides for each kept result whether the bytes it was made of still
 * come. Results are grouped by their stream's command; each group is one task that runs the
 * command once, up to the group's furthest count, and takes the digest at every wanted count on
 * that single pass. The command runs as a child in a process group of its own, its output read
 * from a pipe under a deadline. A task writes only the entries of its own group, so tasks can
 * share the vector without a lock.
 */
#include "prngreport/jobs/kept_bytes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <unistd.h>

#include "prngreport/jobs/schedule.h"
#include "prngreport/process/byte_digest.h"
#include "prngreport/process/ending.h"
#include "prngreport/process/spawn.h"
#include "prngreport/process/strays.h"

namespace {

using check_clock = std::chrono::steady_clock;

// The stream's first `length` bytes, or fewer where it ends first, added
// to `digests`; "" or why the stream could not be read so far.
std::string read_stream(const std::vector<std::string>& command, uint64_t length, double deadline,
                        prefix_digests& digests)
{
    int ends[2];
    // Close-on-exec keeps both ends out of children that other threads start meanwhile; a write
    // end inherited there would hold back the end of file here.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return "no pipe: " + system_reason(errno);
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::string why;
    const pid_t child = start_program(command, {nothing, ends[1], nothing}, 0, why);
    // The child's side must hold the only write end left, or the loop below would not see the
    // stream end.
    close(ends[1]);
    if (nothing >= 0)
        close(nothing);
    if (child < 0) {
        close(ends[0]);
        return "the stream could not be started: " + why;
    }
    keep_group(child);
    const auto start = check_clock::now();
    std::vector<char> buffer(size_t{1} << 16);
    // Of the loop's ways out only the deadline gives a reason; a stream that ends early leaves it
    // empty, and the caller sees the shortfall in the digests' count.
    for (;;) {
        const uint64_t left = length - digests.count();
        if (left == 0)
            break;
        const double seconds = std::chrono::duration<double>(check_clock::now() - start).count();
        if (deadline > 0 && seconds >= deadline) {
            why = "timed out after " + std::to_string(static_cast<long long>(deadline)) + " s";
            break;
        }
        // A silent stream is waited for no longer than its deadline.
        pollfd wait_for{ends[0], POLLIN, 0};
        // Waits at most a second at a time, so that the deadline is looked at again while nothing
        // arrives.
        const int ready = poll(&wait_for, 1, 1000);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // Asks for no more than is left, so the count cannot pass `length` and the unsigned
        // subtraction above cannot wrap: of 100000 bytes, at most 65536 come first.
        const ssize_t count = read(ends[0], buffer.data(), std::min<uint64_t>(buffer.size(), left));
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            break;
        digests.add(buffer.data(), static_cast<size_t>(count));
    }
    close(ends[0]);
    // The negative number signals the whole group. It is killed even when all the bytes came,
    // since a generator may write without end and the wait would then not return.
    kill(-child, SIGKILL);
    wait_for_child(child);
    end_strays(child);
    forget_group(child);
    return why;
}

std::string describe_bytes(uint64_t bytes)
{
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

void check_kept_bytes(std::vector<kept_bytes>& kept, unsigned threads)
{
    // One read a stream, from its start to the furthest any result read;
    // a re-test's stream, which leaves out its first bytes, is another.
    std::map<std::vector<std::string>, std::vector<size_t>> streams;
    for (size_t i = 0; i < kept.size(); ++i)
        streams[job_stream(*kept[i].job)].push_back(i);
    std::vector<std::pair<std::vector<std::string>, std::vector<size_t>>> each(streams.begin(), streams.end());
    run_tasks(
        each.size(), threads,
        [&](size_t task) {
            const auto& [command, of] = each[task];
            std::vector<uint64_t> lengths;
            double deadline = 0;
            for (const size_t i : of) {
                lengths.push_back(kept[i].bytes);
                // One read serves the whole group, so it gets the longest of their deadlines.
                deadline = std::max(deadline, kept[i].job->deadline);
            }
            prefix_digests digests(lengths);
            const std::string problem =
                read_stream(command, *std::max_element(lengths.begin(), lengths.end()), deadline, digests);
            for (const size_t i : of) {
                kept_bytes& result = kept[i];
                const std::string digest = digests.at(result.bytes);
                // An empty digest means the stream ended before that count; it must not pass as
                // equal to a result that was kept without one.
                result.same = !digest.empty() && digest == result.digest;
                if (result.same)
                    continue;
                if (digest.empty())
                    result.why = "its stream now ends after " + describe_bytes(digests.count()) + ", short of the " +
                                 describe_bytes(result.bytes) + " it was made of" +
                                 (problem.empty() ? "" : " (" + problem + ")");
                else
                    result.why = "the result of other bytes: the stream's first " + describe_bytes(result.bytes) +
                                 " are not those it was made of (SHA-256 " + digest.substr(0, 12) + "…, kept " +
                                 result.digest.substr(0, 12) + "…)";
            }
            return size_t{0};
        },
        [](size_t, size_t, bool) {});
}
