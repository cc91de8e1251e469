#!/bin/bash
# streamtest's power: each distinct built-in stream's "fails at" (to 1 GiB)
# beside the length at which PractRand 0.94 first FAILs it, as measured for
# the suite (RNG_test stdin8, pd_rand stdin32); goal: never later. With
# --practrand, RNG_test's own run on the same stream too (slow: minutes a
# stream). Then MT19937 (goal: fails within 1 GiB) and csp_rand (goal:
# passes to 1 GiB).
# Usage: power.sh STREAMTEST SAMPLESTREAM RNG_TEST MT19937_WRITER [--practrand]
set -uo pipefail
streamtest=$1 samplestream=$2 rng_test=$3 mt=$4
live=0
[ "${5:-}" = --practrand ] && live=1

# bytes TEXT: "4 MiB" or "no failure" as a count for comparison.
bytes() {
    case $1 in
    *KiB) echo $((${1%% *} * 1024)) ;;
    *MiB) echo $((${1%% *} * 1048576)) ;;
    *GiB) echo $((${1%% *} * 1073741824)) ;;
    *) echo 0 ;;
    esac
}

# stream, form, PractRand's first FAIL (as RNG_test prints its lengths, in binary units)
table="original_nrandom sample 1 MiB
original_nrandom full 4 MiB
fixed_nrandom sample 256 MiB
fixed_nrandom full 512 MiB
tesk_nrandom sample 256 MiB
tesk_nrandom full 512 MiB
tesk_nrandom_opt sample 256 MiB
crt_rand sample 1 MiB
crt_rand full 16 MiB
crt_rand_asm sample 1 MiB
crt_rand_asm full 32 MiB
crt_rand_asm_opt sample 4 MiB
crt_rand_asm_opt full 32 MiB
pd_rand_base_div sample 1 MiB
pd_rand_base_div full 1 MiB
pd_rand_base_mul sample 1 MiB
pd_rand_base_mul full 1 MiB
pd_rand sample 1 MiB"

later=0
printf '%-26s %-18s %-18s %s\n' stream streamtest PractRand "RNG_test here"
while read -r name form figure unit; do
    line=$("$streamtest" "$name" --form "$form" --to 1GiB | tail -n 1)
    ours=$(sed -n 's/^fails at [^ ]* bytes (\([^)]*\)).*/\1/p' <<<"$line")
    ours=${ours:-none}
    theirs="$figure $unit"
    here=-
    if [ "$live" = 1 ] && [ -x "$rng_test" ]; then
        word=8
        [ "$name" = pd_rand ] && word=32
        # RNG_test's length lines say "(2^N bytes)"; the first FAIL after one is its figure.
        here=$("$samplestream" "$name" --form "$form" | "$rng_test" stdin$word -tlmin 1MB -tlmax 1GB 2>/dev/null |
               awk '/^length= /{ match($0, /\(2\^[0-9]+ bytes\)/); n = substr($0, RSTART + 3, RLENGTH - 10) }
                    /FAIL/ { if (n >= 30) print 2 ^ (n - 30) " GiB"; else if (n >= 20) print 2 ^ (n - 20) " MiB";
                             else print 2 ^ (n - 10) " KiB"; exit }')
        here=${here:-none}
    fi
    verdict=""
    if [ "$ours" = none ] || [ "$(bytes "$ours")" -gt "$(bytes "$theirs")" ]; then
        verdict="  <- later"
        later=$((later + 1))
    fi
    printf '%-26s %-18s %-18s %s%s\n' "$name, $form" "$ours" "$theirs" "$here" "$verdict"
done <<<"$table"
echo
printf 'streams failed later than PractRand: %d of %d; goal none: %s\n' "$later" "$(wc -l <<<"$table")" \
    "$([ "$later" = 0 ] && echo met || echo missed)"

line=$("$mt" | "$streamtest" --word 32 --to 1GiB | tail -n 1)
printf 'MT19937: %s; goal fails within 1 GiB: %s\n' "$line" "$(grep -q '^fails at' <<<"$line" && echo met || echo missed)"
line=$("$streamtest" csp_rand --to 1GiB | tail -n 1)
printf 'csp_rand: %s; goal passes to 1 GiB: %s\n' "$line" "$(grep -q '^no failure to 2^30' <<<"$line" && echo met || echo missed)"
