#!/bin/bash
# The verdicts as a user's build sees them: --strict exits 3 unless every
# stream is PASSED, and 1 still where a part of the report failed; the table
# in colour on a terminal only, never in a pipe, nor with NO_COLOR set.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
command -v dieharder >/dev/null || skip "dieharder is not installed"
command -v script >/dev/null || skip "script (util-linux) is not installed, so no terminal to run on"
path=$PATH
escape=$'\x1b['
# streamtest to a short length, and RNG_test left out wherever it is.
engines=(--to 16MiB --practrand none)

run_report --strict --epochs 1 "${engines[@]}" --stream "good=cat /dev/urandom"
[ "$status" -eq 0 ] || fail "--strict, a good stream: exit status $status: $(cat "$scratch/out")"
row_of good | grep -Eq '^good .* PASSED +-$' || fail "a good stream: $(cat "$scratch/out")"
[ "$(tail -n1 "$scratch/out")" = "1 PASSED of 1 generator" ] || fail "a good stream's count: $(cat "$scratch/out")"
! grep -qF "$escape" "$scratch/out" || fail "colour in a file: $(cat -v "$scratch/out")"

run_report --strict --epochs 1 "${engines[@]}" --stream "bad=yes"
[ "$status" -eq 3 ] || fail "--strict, a bad stream: exit status $status: $(cat "$scratch/out")"
[ "$(tail -n1 "$scratch/err")" = "prngreport: --strict: 1 of 1 generator not PASSED" ] ||
    fail "--strict, a bad stream: $(cat "$scratch/err")"
grep -Eq '^FAILED at [0-9.]+ [KMG]iB +bad ' "$scratch/out" || fail "a bad stream's line: $(cat "$scratch/out")"
run_report --epochs 1 "${engines[@]}" --battery none --stream "bad=yes"
[ "$status" -eq 0 ] || fail "a bad stream without --strict: exit status $status"
# Without dieharder streamtest still judges every stream, and --strict
# gates on its verdict.
run_report --strict --epochs 1 "${engines[@]}" --battery none --stream "good=cat /dev/urandom"
[ "$status" -eq 0 ] || fail "--strict, streamtest alone, a good stream: exit status $status: $(cat "$scratch/out")"
row_of good | grep -Eq '^good .* PASSED +-$' || fail "streamtest alone, a good stream: $(cat "$scratch/out")"
# A verdict that holds says how far: as far as --to has streamtest test.
grep -Eq '^PASSED to 16 MiB +good ' "$scratch/out" || fail "a pass without its length: $(cat "$scratch/out")"
run_report --detail --strict --epochs 1 "${engines[@]}" --battery none --stream "bad=yes"
[ "$status" -eq 3 ] || fail "--strict, streamtest alone, a bad stream: exit status $status: $(cat "$scratch/out")"
grep -q '^  sample streamtest FAILED at ' "$scratch/out" || fail "streamtest alone, a bad stream: $(cat "$scratch/out")"
# A part that failed is said as such, not as a verdict.
run_report --strict --epochs 1 "${engines[@]}" --battery none --stream "dead=exit 4"
[ "$status" -eq 1 ] || fail "--strict, a stream that dies: exit status $status: $(cat "$scratch/out")"

# On a terminal (script's pseudo-terminal): FAILED in red, unless NO_COLOR.
on_terminal() {
    env "$@" script -qec "$program --epochs 1 ${engines[*]} --stream bad=yes" /dev/null >"$scratch/terminal" 2>&1 </dev/null
}
on_terminal NO_COLOR= || fail "on a terminal: exit status $?"
grep -qF "${escape}31mFAILED at " "$scratch/terminal" || fail "no colour on a terminal: $(cat -v "$scratch/terminal")"
grep -qF "${escape}31m1 FAILED${escape}0m of 1 generator" "$scratch/terminal" ||
    fail "the count on a terminal: $(cat -v "$scratch/terminal")"
on_terminal NO_COLOR=1 || fail "NO_COLOR=1: exit status $?"
grep -q '^FAILED at ' "$scratch/terminal" || fail "NO_COLOR=1: $(cat -v "$scratch/terminal")"
! grep -qF "${escape}3" "$scratch/terminal" || fail "colour with NO_COLOR=1: $(cat -v "$scratch/terminal")"
finish "verdicts: ok"
