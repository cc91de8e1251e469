#!/bin/bash
# Bad command lines (exit 2, a message, the usage and where to find help on
# standard error, nothing on standard output) and --help.
# Usage: usage.sh RUNNER PROGRAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
out=$scratch/out
usage="usage: streamtest [NAME [--form sample|r256|full]] [--word 8|16|32|64] [--from N] [--to N] [--keep-going] [--json] [--jobs N]"
try="Try 'streamtest --help'."
length_help="give a multiple of 64 bytes up to 2^60, e.g. 1048576 or 16MiB (the suffixes are KiB, MiB, GiB and TiB)"

while IFS='|' read -r args message; do
    read -r -a words <<<"$args"
    test_stream "$out" "${words[@]}"
    expect_status 2 "$args"
    [ -s "$out" ] && fail "$args: $(stat -c %s "$out") bytes on standard output"
    [ "$(cat "$out.err")" = "$(printf 'streamtest: %s\n%s\n%s' "$message" "$usage" "$try")" ] ||
        fail "$args: standard error: $(head -c 400 "$out.err")"
done <<EOF_CASES
--word 12|bad word width '12'; give 8, 16, 32 or 64
--word|option '--word' needs a value
--form full|--form needs a generator's name: standard input has no form
pd_rand --form bogus|unknown form 'bogus'; the forms are sample, r256 and full
--from 1000|bad length '1000' for --from; $length_help
--to 1MB|bad length '1MB' for --to; $length_help
--to 0|bad length '0' for --to; $length_help
--from 4MiB --to 2MiB|--from is past --to
--jobs 0|bad job count '0'; give 1 to 1024
pd_rand crt_rand|extra operand 'crt_rand'
--fast|unknown option '--fast'
EOF_CASES

test_stream "$out" nonesuch
expect_status 2 "an unknown name"
[ "$(head -n 1 "$out.err")" = "streamtest: no such generator: nonesuch; the generators are: original_nrandom, fixed_nrandom, tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt, pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand" ] ||
    fail "an unknown name: $(head -c 300 "$out.err")"

test_stream "$out" --help
expect_status 0 "--help"
[ "$(head -n 1 "$out")" = "$usage" ] || fail "--help: standard output begins $(head -c 100 "$out")"
[ -s "$out.err" ] && fail "--help: standard error: $(cat "$out.err")"

test_stream "$out" --version --bogus
expect_status 0 "--version"
grep -Eqx 'streamtest [0-9]+\.[0-9]+\.[0-9]+ \((commit|built) [^)]+\)\r?' "$out" || fail "--version: $(head -c 200 "$out")"
finish
