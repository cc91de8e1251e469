#!/bin/bash
# Short of memory or of threads, a run ends as a failure that says so, with
# a whole JSON report, never as a crash: with the default jobs (threads'
# stacks) and with few (the tests' state and blocks).
# Usage: short_of_memory.sh RUNNER PROGRAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
out=$scratch/out

# A build whose sanitizers reserve terabytes of address space cannot start
# under any such limit.
(ulimit -v 150000 && run_program --version >/dev/null 2>&1) ||
    skip "the program does not start under a limit of 150000 KB of address space"

for case in "150000 --jobs 16" "50000 --jobs 3"; do
    read -r limit options <<<"$case"
    (ulimit -v "$limit" && test_stream "$out" csp_rand --to 4MiB $options --json && echo "$status" >"$out.status")
    status=$(cat "$out.status")
    expect_status 1 "under $case"
    grep -q -E '^streamtest: (out of memory|cannot start the tests. threads)' "$out.err" ||
        fail "under $case, standard error: $(head -c 400 "$out.err")"
    [ "$(json_field "$out" 'r["aborted"], r["verdict"] in ("UNTESTED", "PASSED", "SUSPECT", "FAILED"), r["problem"] != ""')" = \
        "(True, True, True)" ] || fail "under $case, the JSON: $(head -c 400 "$out")"
done
finish
