#!/bin/bash
# Bad usage: a message, the usage line and where to read more on standard
# error, exit status 2; --help: the usage and the help on standard output,
# --version its line, exit status 0.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/fake_ent
usage='usage: prngreport [--out DIR | --plan DIR | --collect DIR] [--jobs N]
                  [--battery brief|full|none] [--epochs N] [--timeout S]
                  [--to BYTES] [--practrand PATH|none] [--strict] [--detail]
                  [--stream NAME[:W]=COMMAND]... [--file NAME[:W]=PATH]...
                  [NAME...]'
try_help="Try 'prngreport --help'."

check_bad() {
    local message=$1
    shift
    run_report "$@"
    [ "$status" -eq 2 ] || fail "$*: exit status $status"
    [ "$(cat "$scratch/err")" = "prngreport: $message"$'\n'"$usage"$'\n'"$try_help" ] || fail "$*: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "$*: output on stdout"
}
check_bad "no such generator: nosuch; the generators are: original_nrandom, fixed_nrandom, tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt, pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand" \
    crt_rand nosuch
check_bad "unknown option '--fast'" --fast
for length in 512KiB 1GB 1000000001 -1 ""; do
    check_bad "--to takes a length from 1MiB to 2^60 bytes, a multiple of 64 (as 1GiB or 64MiB), not \"$length\"" --to "$length"
done
check_bad "--practrand takes the path of RNG_test, or none" --practrand ""
# RNG_test asked for where there is none, or not a program: before any work
# (no folder made); a bare name is looked for on PATH.
touch "$scratch/not_executable"
for missing in "$scratch/nosuch/RNG_test" "$scratch" "$scratch/not_executable" RNG_test_nowhere; do
    check_bad "--practrand $missing: no such program; give the path of RNG_test, or none" \
        --practrand "$missing" --out "$scratch/a"
    check_bad "--practrand $missing: no such program; give the path of RNG_test, or none" \
        --practrand "$missing" --plan "$scratch/a"
done
[ ! -e "$scratch/a" ] || fail "a missing RNG_test made the report's folder"
check_bad '--jobs takes a whole number from 1 to 4096, not "many"' --jobs many
check_bad "option '--epochs' needs a value" --epochs
check_bad '--timeout takes a whole number of seconds from 1 to 1000000, not "0"' --timeout 0
# One folder a run: a plan's is its output folder.
check_bad "--plan and --out each name the report's folder: give one of them" --plan "$scratch/a" --out "$scratch/b"
check_bad "--out and --plan each name the report's folder: give one of them" --out "$scratch/a" --plan "$scratch/b"
check_bad "--collect and --out each name the report's folder: give one of them" --collect "$scratch/a" --out "$scratch/b"
[ ! -e "$scratch/a" ] && [ ! -e "$scratch/b" ] || fail "a refused line made a folder"
check_bad '--stream: the name "pd_rand" is a generator of the suite; give the stream another name' --stream 'pd_rand=cat /dev/urandom'
check_bad "--plan: the folder's name holds a newline, which no line of a job list or of a scheduler's script can hold" \
    --plan $'a\nb'
check_bad '--plan, --collect and --run-job are each a whole run: give one of them, once' --plan a --collect c
check_bad '--run-job DIR KEY takes a KEY of DIR/jobs.txt and nothing else' --run-job a

run_report --help
[ "$status" -eq 0 ] || fail "--help: exit status $status"
[ "$(head -5 "$scratch/out")" = "$usage" ] || fail "--help: $(head -5 "$scratch/out")"
grep -q -- '--epochs N' "$scratch/out" || fail "--help does not tell of --epochs"
[ ! -s "$scratch/err" ] || fail "--help: $(cat "$scratch/err")"

# The version line, whatever else stands on the line; the first of --help
# and --version holds.
for arguments in "--version" "--out $scratch/c --version --bogus" "--version --help"; do
    run_report $arguments
    [ "$status" -eq 0 ] || fail "$arguments: exit status $status"
    grep -Eqx 'prngreport [0-9]+\.[0-9]+\.[0-9]+ \((commit [0-9A-Za-z._-]+|built [0-9]{4}-[0-9]{2}-[0-9]{2})\)' "$scratch/out" &&
        [ "$(wc -l <"$scratch/out")" -eq 1 ] || fail "$arguments: $(cat "$scratch/out")"
    [ ! -s "$scratch/err" ] && [ ! -e "$scratch/c" ] || fail "$arguments: $(cat "$scratch/err")"
done
run_report --help --version
[ "$status" -eq 0 ] && [ "$(head -5 "$scratch/out")" = "$usage" ] || fail "--help --version: $(head -5 "$scratch/out")"
echo "usage: ok"
