#!/bin/bash
# The library's examples run as they stand: the C one finds xorshift32
# linear, the C++ one std::mt19937, and SplitMix64 passes.
# Usage: examples.sh RUNNER C_EXAMPLE CPP_EXAMPLE
source "$(dirname "$0")/../../../scripts/e2e.sh"
cpp_example=$3
out=$scratch/out

run_program 2 >"$out.c.raw" 2>"$out.c.err" </dev/null
expect_status 0 "the C example"
tr -d '\r' <"$out.c.raw" >"$out.c"
grep -q '^fails at 2^20 bytes (1 MiB): .*, p = ' "$out.c" || fail "the C example: $(cat "$out.c" "$out.c.err")"
grep -q '^verdict: FAILED, tested to 1048576 bytes$' "$out.c" || fail "the C example's verdict: $(cat "$out.c")"
grep -q '^  .* at 1048576 bytes: p = ' "$out.c" || fail "the C example's failures: $(cat "$out.c")"

$runner "$cpp_example" 4 >"$out.cpp.raw" 2>"$out.cpp.err" </dev/null
status=$?
expect_status 0 "the C++ example"
tr -d '\r' <"$out.cpp.raw" >"$out.cpp"
grep -q '^std::mt19937: FAILED at 1048576 bytes, [0-9]* results failed, the first ' "$out.cpp" ||
    fail "the C++ example, std::mt19937: $(cat "$out.cpp" "$out.cpp.err")"
grep -q '^no failure to 2^22 bytes (4 MiB)$' "$out.cpp" || fail "the C++ example's lines: $(cat "$out.cpp")"
grep -q '^splitmix64: PASSED to 4194304 bytes, [0-9]* results at the last length$' "$out.cpp" ||
    fail "the C++ example, splitmix64: $(cat "$out.cpp")"
finish
