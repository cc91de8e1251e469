#!/bin/bash
# csp_rand on a random source that never works: its stream ends before its
# first block, and the run says so and fails; it is never judged as a stream
# that passed.
# Usage: no_entropy.sh RUNNER PROGRAM_WITHOUT_ENTROPY
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
out=$scratch/out

test_stream "$out" csp_rand --to 4MiB
expect_status 1 "csp_rand without a random source"
[ "$(cat "$out")" = "$(printf '%s\n' "the stream ended at 0 bytes, before 2^22 bytes (4 MiB): the system's random source failed" \
    "nothing tested: the stream ended before its first length")" ] || fail "standard output: $(cat "$out")"
grep -q -x -F "streamtest: the system's random source failed" "$out.err" || fail "standard error: $(cat "$out.err")"
test_stream "$out.json" csp_rand --to 4MiB --json
expect_status 1 "csp_rand without a random source, --json"
[ "$(json_field "$out.json" 'r["ended_early"], r["tested_to"], r["verdict"], r["problem"]')" = \
    "(True, 0, 'UNTESTED', \"the system's random source failed\")" ] || fail "--json: $(head -c 400 "$out.json")"
finish
