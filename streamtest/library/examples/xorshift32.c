/*
 * A generator of your own tested from C: Marsaglia's xorshift32, whose
 * words are a linear map over GF(2) of the ones before, which the rank of
 * binary matrices finds at once.
 *
 *     cc xorshift32.c $(pkg-config --cflags --libs streamtest) -o xorshift32
 *     ./xorshift32 [LAST_MIB]
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <streamtest.h>

struct xorshift32 {
    uint32_t state;
};

static uint32_t next_word(struct xorshift32* generator)
{
    uint32_t x = generator->state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return generator->state = x;
}

/* Whole words, least significant byte first: the run asks for multiples
   of 64 bytes. */
static size_t fill(void* context, unsigned char* buffer, size_t count)
{
    size_t at;
    for (at = 0; at + 4 <= count; at += 4) {
        const uint32_t word = next_word(context);
        buffer[at] = (unsigned char)word;
        buffer[at + 1] = (unsigned char)(word >> 8);
        buffer[at + 2] = (unsigned char)(word >> 16);
        buffer[at + 3] = (unsigned char)(word >> 24);
    }
    return at;
}

int main(int argc, char** argv)
{
    struct xorshift32 generator = {2463534242u};
    const uint64_t last = (argc > 1 ? strtoull(argv[1], NULL, 10) : 64) << 20;
    streamtest_run* run = streamtest_new();
    size_t i;
    if (run == NULL) {
        fputs("xorshift32: out of memory\n", stderr);
        return 1;
    }
    if (streamtest_set_word(run, 32) != STREAMTEST_OK || streamtest_set_lengths(run, 1 << 20, last) != STREAMTEST_OK ||
        streamtest_set_name(run, "xorshift32") != STREAMTEST_OK ||
        streamtest_test(run, fill, &generator) != STREAMTEST_OK) {
        fprintf(stderr, "xorshift32: %s\n", streamtest_error(run));
        streamtest_free(run);
        return 1;
    }
    /* The lines streamtest prints, then the same found through the API. */
    fputs(streamtest_text(run), stdout);
    printf("verdict: %s, tested to %llu bytes\n", streamtest_verdict(run),
           (unsigned long long)streamtest_tested_to(run));
    for (i = 0; i < streamtest_failure_count(run) && i < 3; ++i) {
        streamtest_failure failed;
        streamtest_get_failure(run, i, &failed);
        printf("  %s at %llu bytes: p = %g, two-sided q = %g\n", failed.test, (unsigned long long)failed.length,
               failed.p, failed.q);
    }
    if (streamtest_failure_count(run) > 3)
        printf("  and %u more\n", (unsigned)(streamtest_failure_count(run) - 3));
    streamtest_free(run);
    return 0;
}
