#include <cstring>

#include "generators/generators.h"
#include "generators/tests/from_load_state.h"

namespace {

using csp = from_load_state;

// Each fill writes its number into every byte, so a word tells which fill
// and the position within the pool tells which offset it came from.
void fill_with_offsets(uint8_t* buffer, uint32_t size, int fill_number)
{
    for (uint32_t i = 0; i + 4 <= size; i += 4) {
        const uint32_t word = static_cast<uint32_t>(fill_number) << 24 | i;
        std::memcpy(buffer + i, &word, 4);  // little-endian on every target
    }
}

TEST_F(csp, refills_on_the_first_call_and_after_10000_words)
{
    null_entropy.fill_with = fill_with_offsets;
    const uint32_t whole = 0xFFFFFFFFu;
    EXPECT_EQ(csp_rand(whole), 1u << 24 | 0);
    EXPECT_EQ(null_entropy.fills, 1);
    EXPECT_EQ(csp_position, 4u);
    for (int call = 2; call < 10000; ++call)
        ASSERT_EQ(csp_rand(whole), 1u << 24 | (call - 1) * 4u);
    EXPECT_EQ(csp_rand(whole), 1u << 24 | 39996u);
    EXPECT_EQ(csp_position, 0u);
    EXPECT_EQ(null_entropy.fills, 1);
    EXPECT_EQ(csp_rand(whole), 2u << 24 | 0);
    EXPECT_EQ(null_entropy.fills, 2);
    EXPECT_EQ(null_entropy.acquires, 2);
    EXPECT_EQ(null_entropy.releases, 2);
    EXPECT_TRUE(recorded_failure_messages.empty());
}

TEST_F(csp, serves_the_pool_least_significant_byte_first)
{
    null_entropy.fill_with = [](uint8_t* buffer, uint32_t, int) {
        buffer[0] = 1, buffer[1] = 2, buffer[2] = 3, buffer[3] = 4;
    };
    EXPECT_EQ(csp_rand(1024), 513u);  // 67305985 mod 1024
    csp_position = 0;
    EXPECT_EQ(csp_rand(0xFFFFFFFFu), 67305985u);
}

TEST_F(csp, range_1_gives_0_and_still_refills_every_10000_calls)
{
    for (int call = 0; call < 30000; ++call)
        ASSERT_EQ(csp_rand(1), 0u);
    EXPECT_EQ(null_entropy.fills, 3);
}

// A source that stays down is told once, not at every call; once a refill
// has worked, the next failure is told again. Every failure is counted.
TEST_F(csp, failed_acquire_is_told_once_per_run_of_failures_and_serves_nothing)
{
    null_entropy.acquire_succeeds = false;
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(csp_rand(1024), 0u);
        EXPECT_EQ(csp_position, 0u);
    }
    EXPECT_EQ(recorded_failure_messages, std::vector<std::string>{"CryptAcquireContext failed"});
    EXPECT_EQ(csp_failed_refills(), 3u);
    EXPECT_EQ(null_entropy.fills, 0);
    EXPECT_EQ(null_entropy.releases, 0);

    null_entropy.acquire_succeeds = true;
    csp_rand(1024);
    EXPECT_EQ(csp_failed_refills(), 3u);
    csp_position = 0;
    null_entropy.acquire_succeeds = false;
    csp_rand(1024);
    csp_rand(1024);
    EXPECT_EQ(recorded_failure_messages, std::vector<std::string>(2, "CryptAcquireContext failed"));
    EXPECT_EQ(csp_failed_refills(), 5u);
}

// A failed fill must not pass the old pool off as fresh: the provider is
// released, the call gives 0 and the next call tries a whole refill again.
TEST_F(csp, failed_fill_serves_nothing_stale_and_retries)
{
    null_entropy.fill_with = fill_with_offsets;
    for (int call = 0; call < 10000; ++call)
        csp_rand(0xFFFFFFFFu);
    null_entropy.fill_succeeds = false;
    EXPECT_EQ(csp_rand(0xFFFFFFFFu), 0u);
    EXPECT_EQ(csp_position, 0u);
    EXPECT_EQ(recorded_failure_messages, std::vector<std::string>{"CryptGenRandom failed"});
    EXPECT_EQ(null_entropy.releases, null_entropy.acquires);
    null_entropy.fill_succeeds = true;
    EXPECT_EQ(csp_failed_refills(), 1u);
    EXPECT_EQ(csp_rand(0xFFFFFFFFu), 3u << 24 | 0);  // fill 2 failed; fill 3 is served
    EXPECT_EQ(recorded_failure_messages.size(), 1u);
}

}  // namespace
