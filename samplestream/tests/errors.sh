#!/bin/bash
# The command line's faults, the ends of a stream (its count, its reader
# going away, a failing device or no standard output at all) and a failing
# random source, each with its exit code and what reaches each stream.
# Usage: errors.sh RUNNER PROGRAM WITHOUT_ENTROPY MESSAGES: WITHOUT_ENTROPY is
# the program on a random source that never works; MESSAGES is how many
# failure messages of csp_rand reach standard error (0 where recorded).
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
without_entropy=$3
messages=$4

usage="usage: samplestream NAME [--form sample|r256|full] [--skip N] [--bytes N] [--count]"
try_help="Try 'samplestream --help'."
names="original_nrandom, fixed_nrandom, tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt,\
 pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand"
out=$scratch/out

# expect_refusal WHAT LINES... after stream: exit 2, nothing on standard
# output, exactly LINES and the line that says where to read more on
# standard error.
expect_refusal() {
    local what=$1
    shift
    expect_status 2 "$what"
    [ -s "$out" ] && fail "$what: $(stat -c %s "$out") bytes on standard output"
    [ "$(cat "$out.err")" = "$(printf '%s\n' "$@" "$try_help")" ] || fail "$what: standard error: $(head -c 400 "$out.err")"
}

stream "$out" nonesuch
expect_refusal "an unknown name" "samplestream: no such generator: nonesuch; the generators are: $names"
stream "$out"
expect_refusal "no name" "samplestream: missing generator name" "$usage"
stream "$out" pd_rand --form bogus
expect_refusal "--form bogus" "samplestream: unknown form 'bogus'; the forms are sample, r256 and full" "$usage"
for count in -1 12x "" 18446744073709551616; do
    stream "$out" pd_rand --bytes "$count"
    expect_refusal "--bytes '$count'" \
        "samplestream: bad byte count '$count'; give a decimal count from 0 to 18446744073709551615" "$usage"
done

for count in -1 12x "" 18446744073709551616; do
    stream "$out" pd_rand --skip "$count"
    expect_refusal "--skip '$count'" \
        "samplestream: bad skip count '$count'; give a decimal count from 0 to 18446744073709551615" "$usage"
done
stream "$out" pd_rand --count=yes
expect_refusal "--count=yes" "samplestream: option '--count' takes no value" "$usage"

stream "$out" --help
expect_status 0 "--help"
[ "$(head -n 1 "$out" | tr -d '\r')" = "$usage" ] || fail "--help: standard output begins $(head -c 100 "$out")"
[ -s "$out.err" ] && fail "--help: standard error: $(cat "$out.err")"

# The version line alone, whatever else stands on the line.
for args in "--version" "pd_rand --version --bogus"; do
    # shellcheck disable=SC2086
    stream "$out" $args
    expect_status 0 "$args"
    tr -d '\r' <"$out" | grep -Eqx 'samplestream [0-9]+\.[0-9]+\.[0-9]+ \((commit [0-9A-Za-z._-]+|built [0-9]{4}-[0-9]{2}-[0-9]{2})\)' &&
        [ "$(wc -l <"$out")" = 1 ] || fail "$args: standard output: $(head -c 200 "$out")"
    [ -s "$out.err" ] && fail "$args: standard error: $(cat "$out.err")"
done

# Counts: nothing at all, the raw row's first byte, its first four words.
for case in "0 " "1 00" "16 00180080180080c10086c16080c10028"; do
    read -r bytes want <<<"$case"
    stream "$out" pd_rand --bytes "$bytes"
    expect_status 0 "--bytes $bytes"
    [ "$(od -An -tx1 -v "$out" | tr -d ' \n')" = "$want" ] || fail "--bytes $bytes: $(od -An -tx1 "$out" | head -2)"
    [ -s "$out.err" ] && fail "--bytes $bytes: standard error: $(cat "$out.err")"
done

# A reader that goes away ends the stream quietly, whether it read some bytes
# or none, and whatever count was asked for.
stream "$scratch/first" pd_rand --bytes 100
for args in "pd_rand" "pd_rand --form full" "pd_rand --bytes 18446744073709551615"; do
    # shellcheck disable=SC2086
    timeout 120 $runner "$program" $args </dev/null 2>"$out.err" | head -c 100 >"$out"
    status=${PIPESTATUS[0]}
    expect_status 0 "$args | head -c 100"
    [ -s "$out.err" ] && fail "$args | head -c 100: standard error: $(cat "$out.err")"
    [ "$args" = "pd_rand --form full" ] || cmp -s "$out" "$scratch/first" || fail "$args | head -c 100: other bytes"
done
timeout 120 $runner "$program" tesk_nrandom </dev/null 2>"$out.err" | true
status=${PIPESTATUS[0]}
expect_status 0 "tesk_nrandom | true"
[ -s "$out.err" ] && fail "tesk_nrandom | true: standard error: $(cat "$out.err")"

# The count line: the bytes after the skip, alone on standard error. When
# the reader goes away, at least what it read and at most that plus what
# the pipe held (64 KiB) and the block being written when it went.
stream "$out" pd_rand --skip 5 --bytes 100000 --count
expect_status 0 "--skip 5 --bytes 100000 --count"
[ "$(stat -c %s "$out")" = 100000 ] || fail "--skip 5 --bytes 100000 --count: $(stat -c %s "$out") bytes"
[ "$(cat "$out.err")" = "samplestream: 100000 bytes written" ] ||
    fail "--skip 5 --bytes 100000 --count: standard error: $(head -c 400 "$out.err")"
for args in "pd_rand --count" "tesk_nrandom --form full --skip 65537 --count"; do
    # shellcheck disable=SC2086
    timeout 120 $runner "$program" $args </dev/null 2>"$out.raw-err" | head -c 100000 >"$out"
    status=${PIPESTATUS[0]}
    expect_status 0 "$args | head -c 100000"
    written=$(tr -d '\r' <"$out.raw-err" | sed -n 's/^samplestream: \([0-9]*\) bytes written$/\1/p')
    [ "$(wc -l <"$out.raw-err")" = 1 ] && [ -n "$written" ] ||
        fail "$args | head -c 100000: standard error: $(head -c 400 "$out.raw-err")"
    [ "${written:-0}" -ge 100000 ] && [ "${written:-0}" -le $((100000 + 65536 + 65536)) ] ||
        fail "$args | head -c 100000: the count says $written bytes"
done

# A device that takes nothing, and no standard output at all: exit 1 with
# the reason.
$runner "$program" pd_rand --bytes 100 </dev/null >/dev/full 2>"$out.err"
status=$?
expect_status 1 ">/dev/full"
grep -q "^samplestream: cannot write to standard output: " "$out.err" &&
    [ "$(wc -l <"$out.err")" = 1 ] || fail ">/dev/full: standard error: $(cat "$out.err")"
$runner "$program" pd_rand --skip 3 --count </dev/null >/dev/full 2>"$out.raw-err"
status=$?
expect_status 1 "--count >/dev/full"
tr -d '\r' <"$out.raw-err" >"$out.err"
grep -q "^samplestream: cannot write to standard output: " "$out.err" && [ "$(wc -l <"$out.err")" = 2 ] &&
    [ "$(tail -n 1 "$out.err")" = "samplestream: 0 bytes written" ] ||
    fail "--count >/dev/full: standard error: $(cat "$out.err")"
$runner "$program" pd_rand --bytes 100 </dev/null >&- 2>"$out.err"
status=$?
expect_status 1 ">&-"
grep -q "^samplestream: cannot write to standard output: " "$out.err" || fail ">&-: standard error: $(cat "$out.err")"

# A random source that never works: the stream ends before its first block.
program=$without_entropy
stream "$out" csp_rand
expect_status 1 "csp_rand without a random source"
[ -s "$out" ] && fail "csp_rand without a random source: $(stat -c %s "$out") bytes on standard output"
grep -q -x -F "samplestream: the system's random source failed; the stream ends here" "$out.err" ||
    fail "csp_rand without a random source: standard error: $(head -c 400 "$out.err")"
shown=$(grep -c -x "CryptAcquireContext failed" "$out.err")
[ "$shown" = "$messages" ] || fail "csp_rand without a random source: $shown failure messages, expected $messages"
[ "$(wc -l <"$out.err")" = $((1 + messages)) ] || fail "standard error: $(head -c 400 "$out.err")"
# The same during a skip, however long: it ends at the first block.
stream "$out" csp_rand --skip 18446744073709551615 --count
expect_status 1 "csp_rand --skip 18446744073709551615 without a random source"
[ -s "$out" ] && fail "csp_rand --skip without a random source: $(stat -c %s "$out") bytes on standard output"
[ "$(grep -v -x "CryptAcquireContext failed" "$out.err")" = "$(printf '%s\n' \
    "samplestream: the system's random source failed; the stream ends here" "samplestream: 0 bytes written")" ] ||
    fail "csp_rand --skip without a random source: standard error: $(head -c 400 "$out.err")"
finish
