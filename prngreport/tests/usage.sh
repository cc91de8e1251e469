#!/bin/bash
# Bad usage: a message and the usage line on standard error, exit status 2;
# --help: the usage and the help on standard output, exit status 0.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/fake_ent
usage='usage: prngreport [--out DIR] [--battery brief|full|none] [--jobs N] [--epochs N] [--timeout S]
                  [--stream NAME=COMMAND]... [--plan DIR | --collect DIR] [NAME...]'

check_bad() {
    local message=$1
    shift
    run_report "$@"
    [ "$status" -eq 2 ] || fail "$*: exit status $status"
    [ "$(cat "$scratch/err")" = "prngreport: $message"$'\n'"$usage" ] || fail "$*: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "$*: output on stdout"
}
check_bad "no such generator: nosuch; the generators are: original_nrandom, fixed_nrandom, tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt, pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand" \
    crt_rand nosuch
check_bad "unknown option '--fast'" --fast
check_bad '--jobs takes a whole number from 1 to 4096, not "many"' --jobs many
check_bad "option '--epochs' needs a value" --epochs
check_bad '--timeout takes a whole number of seconds from 1 to 1000000, not "0"' --timeout 0
check_bad '--stream: the name "pd_rand" is a generator of the suite; give the stream another' --stream 'pd_rand=cat /dev/urandom'
check_bad "--plan: the folder's name holds a newline, which no line of a job list or of a scheduler's script can hold" \
    --plan $'a\nb'
check_bad '--plan, --collect and --run-job are each a whole run: give one of them, once' --plan a --collect c
check_bad '--run-job DIR KEY takes a KEY of DIR/jobs.txt and nothing else' --run-job a

run_report --help
[ "$status" -eq 0 ] || fail "--help: exit status $status"
[ "$(head -2 "$scratch/out")" = "$usage" ] || fail "--help: $(head -2 "$scratch/out")"
grep -q -- '--epochs N' "$scratch/out" || fail "--help does not tell of --epochs"
[ ! -s "$scratch/err" ] || fail "--help: $(cat "$scratch/err")"
echo "usage: ok"
