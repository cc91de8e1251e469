/*
 * streamtest as a library: the battery of the streamtest program run on a
 * stream that the caller's function fills, in the caller's process. It
 * tests the stream at every doubling of its length and gives what the
 * program prints: the verdict, the length it fails at, each length's
 * results, the lines and the JSON object of `streamtest --word W`, with the
 * same p-values on the same bytes.
 *
 * Plain C, for C and for any language that can call a C function: the
 * types are ints, sizes, 64-bit counts, doubles, NUL-ended strings and one
 * function pointer. Nothing is thrown across it; a call that fails gives a
 * status and says why in streamtest_error().
 *
 *     streamtest_run* run = streamtest_new();
 *     streamtest_set_word(run, 32);
 *     streamtest_set_lengths(run, 1 << 20, 1 << 26);
 *     if (streamtest_test(run, my_fill, &my_state) != STREAMTEST_OK)
 *         fprintf(stderr, "%s\n", streamtest_error(run));
 *     printf("%s", streamtest_text(run));
 *     streamtest_free(run);
 *
 * Link with -lstreamtest (pkg-config streamtest; CMake: find_package(streamtest),
 * target streamtest::streamtest).
 */
#ifndef STREAMTEST_H
#define STREAMTEST_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(STREAMTEST_BUILDING)
#define STREAMTEST_API __declspec(dllexport)
#elif defined(_WIN32)
#define STREAMTEST_API __declspec(dllimport)
#elif defined(STREAMTEST_BUILDING)
#define STREAMTEST_API __attribute__((visibility("default")))
#else
#define STREAMTEST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a call gives back. */
enum {
    STREAMTEST_OK = 0,
    STREAMTEST_BAD_ARGUMENT = 1, /* a setting out of range, a null where none may be */
    STREAMTEST_ENDED_EARLY = 2,  /* the stream ended before the last length: tested to its end */
    STREAMTEST_STOPPED = 3,      /* streamtest_stop() ended the run: the lengths tested so far */
    STREAMTEST_NO_MEMORY = 4,
    STREAMTEST_FAILED = 5 /* anything else; streamtest_error() says what */
};

/* One run: its settings, then, after streamtest_test(), its results. */
typedef struct streamtest_run streamtest_run;

/*
 * Writes up to `count` bytes of the stream at `buffer` and gives how many
 * it wrote; 0 ends the stream. The run asks for a multiple of 64 bytes,
 * and for the rest again after a shorter write, so that a fill that writes
 * whole words of 8 bytes or fewer is only ever asked for whole words. A
 * stream of words is laid out least significant byte first. Called on a
 * thread of the run's own, one call at a time, and never after
 * streamtest_test() has returned.
 */
typedef size_t (*streamtest_fill)(void* context, unsigned char* buffer, size_t count);

/* A run with streamtest's defaults: bytes (word 8), from 1 MiB to 1 GiB,
   stopping at the first failing length, a thread per processor. NULL
   without memory. */
STREAMTEST_API streamtest_run* streamtest_new(void);
STREAMTEST_API void streamtest_free(streamtest_run* run);

/* The stream's words, 8, 16, 32 or 64 bits: which bits are each word's low
   ones, whose folds are tested beside the whole stream. */
STREAMTEST_API int streamtest_set_word(streamtest_run* run, int bits);
/* The first and last lengths in bytes, each a multiple of 64 up to 2^60. */
STREAMTEST_API int streamtest_set_lengths(streamtest_run* run, uint64_t from, uint64_t to);
/* Non-zero: test every length, not only up to the first with a failure. */
STREAMTEST_API int streamtest_set_keep_going(streamtest_run* run, int keep_going);
/* Threads for the tests, 1 to 1024; 0: one per processor. */
STREAMTEST_API int streamtest_set_jobs(streamtest_run* run, unsigned jobs);
/* The stream's name in the JSON object ("stream" by default); copied. */
STREAMTEST_API int streamtest_set_name(streamtest_run* run, const char* name);

/*
 * Tests the stream that `fill` gives, from its first byte, and keeps the
 * results in the run (those of an earlier test go). STREAMTEST_OK,
 * STREAMTEST_ENDED_EARLY or STREAMTEST_STOPPED leave results to read.
 */
STREAMTEST_API int streamtest_test(streamtest_run* run, streamtest_fill fill, void* context);

/* Ends the streamtest_test() under way (or the next, if none is) at its
   next look, within a fifth of a second; safe from any thread and from the
   fill. */
STREAMTEST_API void streamtest_stop(streamtest_run* run);

/* Why the last call that failed failed, "" if none has. */
STREAMTEST_API const char* streamtest_error(const streamtest_run* run);

/* The results of the last test. Each string lives as long as the run or
   until its next test. */

/* "PASSED", "SUSPECT", "FAILED", or "UNTESTED" where the stream ended
   before its first length (and before any test). */
STREAMTEST_API const char* streamtest_verdict(const streamtest_run* run);
/* The first failing length in bytes, 0 where none fails. */
STREAMTEST_API uint64_t streamtest_fails_at(const streamtest_run* run);
/* The last length tested, in bytes (0 where none was). */
STREAMTEST_API uint64_t streamtest_tested_to(const streamtest_run* run);
/* The bytes the run drew from the fill. */
STREAMTEST_API uint64_t streamtest_bytes_read(const streamtest_run* run);

/* The lengths tested, each with its results. */
STREAMTEST_API size_t streamtest_length_count(const streamtest_run* run);
STREAMTEST_API uint64_t streamtest_length_bytes(const streamtest_run* run, size_t length);
STREAMTEST_API size_t streamtest_result_count(const streamtest_run* run, size_t length);

/* One result: a test's statistic, its p (P(X <= x)), its two-sided q and
   its q adjusted by Holm's step-down over every result of the run, which
   judges it (FAILED below 1e-6, SUSPECT below 1e-3). */
typedef struct streamtest_result {
    const char* test; /* "byte pairs", "[Low1/8] rank 64x64" */
    double p;
    double q;
    double adjusted_q;
} streamtest_result;

/* The result `index` of length `length`, both counted from 0. */
STREAMTEST_API int streamtest_get_result(const streamtest_run* run, size_t length, size_t index,
                                         streamtest_result* out);

/* The failed results at the failing length, the most extreme first; their
   `length` field says at which length each result was found. */
typedef struct streamtest_failure {
    const char* test;
    uint64_t length;
    double p;
    double q;
} streamtest_failure;

STREAMTEST_API size_t streamtest_failure_count(const streamtest_run* run);
STREAMTEST_API int streamtest_get_failure(const streamtest_run* run, size_t index, streamtest_failure* out);

/* What the program prints: a line per length and the closing lines, each
   ended by "\n"; or the JSON object of --json. */
STREAMTEST_API const char* streamtest_text(const streamtest_run* run);
STREAMTEST_API const char* streamtest_json(const streamtest_run* run);

/* The library's version, "0.1.0". */
STREAMTEST_API const char* streamtest_version(void);

#ifdef __cplusplus
}
#endif

#endif
