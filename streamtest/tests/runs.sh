#!/bin/bash
# Runs on real streams: the doubling and the stop at the first failing
# length, --keep-going, the folds' results, a stream that ends early, and the
# JSON report.
# Usage: runs.sh RUNNER PROGRAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
out=$scratch/out

# crt_rand_asm's sample bytes fail at once, in the low bits above all: the
# run stops after its first length, and says where and why.
test_stream "$out" crt_rand_asm --from 512KiB --to 4MiB
expect_status 0 "crt_rand_asm"
[ "$(grep -c '^2^' "$out")" = 1 ] || fail "crt_rand_asm: not one length line: $(cat "$out")"
grep -q '^2^19 bytes (512 KiB): [0-9]* results; unusual: ' "$out" || fail "crt_rand_asm: first line $(head -n 1 "$out")"
grep -q '^fails at 2^19 bytes (512 KiB): .*, p = ' "$out" || fail "crt_rand_asm: last line $(tail -n 1 "$out")"

# --keep-going: every doubling, and the same "fails at".
test_stream "$out.all" crt_rand_asm --from 512KiB --to 4MiB --keep-going
expect_status 0 "crt_rand_asm --keep-going"
[ "$(cut -d: -f1 "$out.all" | grep '^2^' | tr '\n' ' ')" = "2^19 bytes (512 KiB) 2^20 bytes (1 MiB) 2^21 bytes (2 MiB) 2^22 bytes (4 MiB) " ] ||
    fail "--keep-going: lengths $(cut -d: -f1 "$out.all" | tr '\n' ' ')"
[ "$(tail -n 1 "$out.all" | cut -d: -f1)" = "fails at 2^19 bytes (512 KiB)" ] || fail "--keep-going: $(tail -n 1 "$out.all")"

# The folds of 32-bit words (pd_rand's own) and of bytes, each with the
# whole set of tests; the JSON's figures.
test_stream "$out.json" pd_rand --to 1MiB --json
expect_status 0 "pd_rand --json"
[ "$(json_field "$out.json" 'r["word"], r["stream"], r["tested_to"], r["lengths"][0]["bytes"]')" = "(32, 'pd_rand, sample', 1048576, 1048576)" ] ||
    fail "pd_rand --json: $(head -c 300 "$out.json")"
[ "$(json_field "$out.json" 'sorted({t["test"].split(" ")[0] for t in r["lengths"][0]["results"] if t["test"].startswith("[")})')" = "['[Low1/32]', '[Low8/32]']" ] ||
    fail "pd_rand: the folds are $(json_field "$out.json" '[t["test"] for t in r["lengths"][0]["results"]]')"
json_field "$out.json" 'all(0 <= t["p"] <= 1 and 0 <= t["q"] <= 1 and t["q"] <= t["adjusted_q"] <= 1 for l in r["lengths"] for t in l["results"])' |
    grep -qx True || fail "pd_rand --json: a p, q or adjusted q out of place"
test_stream "$out.json" crt_rand_asm --to 1MiB --json
[ "$(json_field "$out.json" 'r["verdict"], r["fails_at"], r["first_failures"][0]["length"]')" = "('FAILED', 1048576, 1048576)" ] ||
    fail "crt_rand_asm --json: $(head -c 400 "$out.json")"
json_field "$out.json" 'any(t["test"].startswith("[Low1/8] ") for t in r["lengths"][0]["results"]) and any(t["test"].startswith("[Low4/16] ") for t in r["lengths"][0]["results"])' |
    grep -qx True || fail "crt_rand_asm: no results of the byte folds"

# A stream that ends early is tested to its end: 2.5 MiB of csp_rand read
# from standard input against --to 8MiB.
head -c 2621440 /dev/urandom >"$scratch/short"
input=$scratch/short test_stream "$out.short" --to 8MiB
expect_status 1 "a short stream"
[ "$(cut -d: -f1 "$out.short" | tr '\n' '|')" = "2^20 bytes (1 MiB)|2^21 bytes (2 MiB)|2621440 bytes (2.5 MiB)|the stream ended at 2621440 bytes (2.5 MiB), before 2^23 bytes (8 MiB)|no failure to 2621440 bytes (2.5 MiB)|" ] ||
    fail "a short stream: $(cat "$out.short")"
input=$scratch/short test_stream "$out.short.json" --to 8MiB --json
expect_status 1 "a short stream, --json"
[ "$(json_field "$out.short.json" 'r["ended_early"], r["tested_to"], r["fails_at"], r["verdict"] in ("PASSED", "SUSPECT")')" = "(True, 2621440, None, True)" ] ||
    fail "a short stream --json: $(head -c 300 "$out.short.json")"

# A stream that ends before its first length is never a pass: nothing is
# tested, in the lines and in the JSON, and the run fails. Nor is a length
# too short for any test to give a result.
for case in "64 --from 1MiB" "1 --from 1MiB" "102400 --from 1MiB" "64 --from 64 --to 128"; do
    read -r bytes options <<<"$case"
    head -c "$bytes" /dev/zero >"$scratch/tiny"
    input=$scratch/tiny test_stream "$out.tiny" $options
    expect_status 1 "$case"
    grep -q '^nothing tested: ' "$out.tiny" || fail "$case: $(cat "$out.tiny")"
    input=$scratch/tiny test_stream "$out.tiny.json" $options --json
    expect_status 1 "$case, --json"
    [ "$(json_field "$out.tiny.json" 'r["verdict"], r["fails_at"], r["ended_early"]')" = "('UNTESTED', None, True)" ] ||
        fail "$case --json: $(head -c 400 "$out.tiny.json")"
done

# Output that cannot be written is a failure; a reader that has gone ends
# the run as it ends a stream into a pipe.
run_program crt_rand_asm --to 1MiB >/dev/full 2>"$out.full-err" </dev/null
expect_status 1 "into /dev/full"
grep -q '^streamtest: cannot write to standard output: ' "$out.full-err" || fail "into /dev/full: $(cat "$out.full-err")"
run_program csp_rand --to 1TiB --keep-going 2>"$out.gone-err" </dev/null | head -n 1 >/dev/null
status=${PIPESTATUS[0]}
expect_status 0 "a reader gone"
finish
