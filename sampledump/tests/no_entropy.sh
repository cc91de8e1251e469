#!/bin/bash
# A random source that fails for the whole run: csp_rand.bin is not written
# (an older one stays as it was), standard error says why, the failure
# message is shown once, every other file is written, and the exit code is 1.
# Usage: no_entropy.sh RUNNER PROGRAM MESSAGES COMMAND...: PROGRAM is the
# plain program, whose run gives the reference files; COMMAND is the failing
# run (the program on the null platform's random source, or the plain one
# started with the system call made to fail); MESSAGES is how many failure
# messages reach standard error (0 where they are recorded, not shown).
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
messages=$3
failing=("${@:4}")

run_reference

dir=$scratch/failing
mkdir -p "$dir"
echo "an older csp_rand sample" >"$dir/csp_rand.bin"
cp "$dir/csp_rand.bin" "$scratch/older"
(cd "$dir" && $runner "${failing[@]}" </dev/null >"$dir.out" 2>"$dir.err")
status=$?
expect_status 1
expect_prompt_only "$dir"
expect_entries "$dir" "${sample_files[@]}"
expect_same_file "$scratch/older" "$dir/csp_rand.bin"
expect_reference_files "$dir"
unwritten="sampledump: csp_rand.bin not written: the system's random source failed"
[ "$(grep -c -x -F "$unwritten" <(tr -d '\r' <"$dir.err"))" = 1 ] ||
    fail "standard error does not say once that csp_rand.bin was not written: $(head -c 600 "$dir.err")"
shown=$(grep -c -E '^(CryptAcquireContext|CryptGenRandom) failed' <(tr -d '\r' <"$dir.err"))
[ "$shown" = "$messages" ] || fail "$shown failure messages on standard error, expected $messages"
[ "$(wc -l <"$dir.err")" = $((1 + messages)) ] || fail "standard error: $(head -c 600 "$dir.err")"
finish
