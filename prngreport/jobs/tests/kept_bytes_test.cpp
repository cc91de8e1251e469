// A --stream's kept results against its stream read again: the same bytes,
// other bytes, a stream that now ends short of them, a re-test's stream
// that leaves out its first bytes, and a stream that says nothing.
#include <gtest/gtest.h>

#include "prngreport/jobs/kept_bytes.h"
#include "prngreport/process/byte_digest.h"

namespace {

std::string digest_of(const std::string& bytes)
{
    byte_digest digest;
    digest.add(bytes.data(), bytes.size());
    return digest.hex();
}

engine_job job_on(const std::string& command, uint64_t skip = 0)
{
    engine_job job;
    job.source = command_source("mine", command);
    job.request.skip = skip;
    job.deadline = 20;
    return job;
}

TEST(kept_bytes, each_result_checked_against_its_stream_read_again)
{
    // 300,000 bytes: more than a pipe holds, so that the reads come in pieces.
    const std::string stream = "yes 0123456789 | head -c 300000";
    std::string bytes;
    while (bytes.size() < 300000)
        bytes += "0123456789\n";
    bytes.resize(300000);
    const engine_job whole = job_on(stream), skipped = job_on(stream, 1000), silent = job_on("sleep 30");
    struct check_case {
        const engine_job* job;
        uint64_t bytes;
        std::string digest;
        bool same;
        std::string why;
    };
    const check_case cases[] = {
        {&whole, 250000, digest_of(bytes.substr(0, 250000)), true, ""},
        {&whole, 0, digest_of(""), true, ""},
        {&whole, 100, digest_of("the other bytes of another build"), false,
         "the result of other bytes: the stream's first 100 bytes are not those it was made of (SHA-256 " +
             digest_of(bytes.substr(0, 100)).substr(0, 12) + "…, kept " +
             digest_of("the other bytes of another build").substr(0, 12) + "…)"},
        {&whole, 400000, digest_of(bytes), false,
         "its stream now ends after 300000 bytes, short of the 400000 bytes it was made of"},
        {&skipped, 5000, digest_of(bytes.substr(1000, 5000)), true, ""},
        {&skipped, 5000, digest_of(bytes.substr(0, 5000)), false, ""},
    };
    std::vector<kept_bytes> kept;
    for (const check_case& each : cases)
        kept.push_back({each.job, each.bytes, each.digest, false, ""});
    check_kept_bytes(kept, 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept[i].same, cases[i].same);
        if (!cases[i].why.empty()) {
            EXPECT_EQ(kept[i].why, cases[i].why);
        }
        EXPECT_EQ(kept[i].why.empty(), cases[i].same);
    }

    // A stream that gives nothing is given up at its job's deadline.
    engine_job waiting = silent;
    waiting.deadline = 1;
    std::vector<kept_bytes> nothing = {{&waiting, 10, digest_of("0123456789"), false, ""}};
    check_kept_bytes(nothing, 1);
    EXPECT_FALSE(nothing[0].same);
    EXPECT_EQ(nothing[0].why,
              "its stream now ends after 0 bytes, short of the 10 bytes it was made of (timed out after 1 s)");
}

}  // namespace
