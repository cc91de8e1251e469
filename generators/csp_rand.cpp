#include "generators/generator_state.h"
#include "generators/generators.h"
#include "platform/entropy.h"
#include "platform/failure_message.h"

uintptr_t csp_provider = 0;
uint8_t csp_pool[csp_pool_size] = {};
uint32_t csp_position = 0;  // 0: refill before serving
uint32_t csp_failure_count = 0;
bool csp_failing = false;

namespace {

// One message for a run of failed refills: a source that stays down would
// otherwise stop its caller at a modal box on every call. After a refill
// that works, the next failure is told again.
bool refill_failed(const char* message)
{
    if (!csp_failing)
        show_failure_message(message);
    csp_failing = true;
    ++csp_failure_count;
    return false;
}

}  // namespace

// A fresh provider for each refill, released before the first word is
// served. A failed fill does not count as a refill: the old pool (or the
// zeros of a pool never filled) is not served as if it were fresh, and the
// next call tries again.
bool refill_pool()
{
    if (!entropy_acquire(&csp_provider))
        return refill_failed("CryptAcquireContext failed");
    const bool filled = entropy_fill(csp_provider, csp_pool, csp_pool_size);
    if (!filled)
        refill_failed("CryptGenRandom failed");
    entropy_release(csp_provider);
    if (filled)
        csp_failing = false;
    return filled;
}

uint32_t csp_failed_refills()
{
    return csp_failure_count;
}

// Serves the pool as 10,000 little-endian words, one per call, refilling when
// all have been served. A call whose refill failed gives 0, which lies below
// every range.
uint32_t csp_rand(uint32_t range)
{
    if (csp_position == 0 && !refill_pool())
        return 0;
    const uint8_t* bytes = csp_pool + csp_position;
    const uint32_t word = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    csp_position += 4;
    if (csp_position > csp_pool_size - 4)
        csp_position = 0;
    return word % range;
}
