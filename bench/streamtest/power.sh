#!/bin/bash
# streamtest's power: where it first fails a stream (to 1 GiB) beside where
# PractRand 0.94's RNG_test first FAILs it, in its core set and in its
# expanded set (-te 1), on the same bytes through a pipe (-multithreaded).
#   1. The zoo: generators none of them in the suite, each written from its
#      published definition (streamtest_zoo_writer --list), read in their
#      own words. Goal: none fails later than the earlier of RNG_test's two
#      sets, and the good ones pass 1 GiB.
#   2. The suite's 18 distinct built-in streams. Goal: none later.
#   3. MT19937 (goal: fails within 1 GiB) and csp_rand (goal: passes).
# RNG_test is run where it is on PATH; elsewhere its columns are the figures
# measured here with PractRand 0.94, kept below.
# Usage: power.sh STREAMTEST SAMPLESTREAM MT19937_WRITER ZOO_WRITER [NAME...]
#   (NAMEs: only those rows, of either table)
set -uo pipefail
streamtest=$1 samplestream=$2 mt=$3 zoo=$4
shift 4
only=" $* "
rng_test=$(command -v RNG_test || true)

# bytes TEXT: "4 MiB" or "none" as a count for comparison, none the largest.
bytes() {
    case $1 in
    *KiB) echo $((${1%% *} * 1024)) ;;
    *MiB) echo $((${1%% *} * 1048576)) ;;
    *GiB) echo $((${1%% *} * 1073741824)) ;;
    *) echo $((1 << 62)) ;;
    esac
}

# spaced FIGURE: a table's "32MiB" as printed, "32 MiB".
spaced() {
    sed 's/\([0-9]\)\([KMG]iB\)/\1 \2/' <<<"$1"
}

# ours ARGS...: streamtest's "fails at" to 1 GiB, as "4 MiB" or "none".
ours() {
    local line
    line=$("$streamtest" "$@" --to 1GiB | tail -n 1)
    line=$(sed -n 's/^fails at [^ ]* bytes (\([^)]*\)).*/\1/p' <<<"$line")
    echo "${line:-none}"
}

# practrand WORD [OPTION...] < stream: RNG_test's first FAIL to 1 GiB, as
# "4 MiB" or "none". Its length lines say "(2^N bytes)"; the first FAIL
# after one is its figure, and the pipe closes there.
practrand() {
    local word=$1 found
    shift
    found=$("$rng_test" "stdin$word" -tlmin 1MB -tlmax 1GB -multithreaded "$@" 2>/dev/null |
            awk '/^length= /{ match($0, /\(2\^[0-9]+ bytes\)/); n = substr($0, RSTART + 3, RLENGTH - 10) }
                 /FAIL/ { if (n >= 30) print 2 ^ (n - 30) " GiB"; else if (n >= 20) print 2 ^ (n - 20) " MiB";
                          else print 2 ^ (n - 10) " KiB"; exit }')
    echo "${found:-none}"
}

# later OURS CORE EXPANDED: whether streamtest failed after the earlier of
# RNG_test's two sets (a pass counted as the longest).
later() {
    local earliest
    earliest=$(bytes "$2")
    [ "$(bytes "$3")" -lt "$earliest" ] && earliest=$(bytes "$3")
    [ "$(bytes "$1")" -gt "$earliest" ]
}

wanted() {
    [ "$only" = "  " ] || [[ $only == *" $1 "* ]]
}

# The zoo's figures as RNG_test gave them here (core set, -te 1), for a
# machine without it.
zoo_measured="lcg64_mmix_hi32 32MiB 32MiB
lcg64_mmix_hi16 1GiB 1GiB
lcg64_lecuyer_hi32 32MiB 32MiB
lcg64_lecuyer_hi16 1GiB 1GiB
lcg48_drand48_hi32 1MiB 1MiB
lcg48_drand48_hi16 32MiB 16MiB
lcg32_ansi_hi16 1MiB 1MiB
lcg32_recipes 1MiB 1MiB
randu_hi16 1MiB 1MiB
mwc1616 64MiB 64MiB
mwc16_36969 8MiB 2MiB
mwc32_698769069 none none
cmwc_lag4 none none
lfib_add_55_24 2MiB 1MiB
lfib_add_17_5 1MiB 1MiB
swb_24_10 512MiB 128MiB
xorshift32 1MiB 1MiB
xorshift128 1MiB 1MiB
xorwow 1MiB 1MiB
xorshift128plus 32MiB 4MiB
xoroshiro128plus 32MiB 4MiB
pcg32 none none
sfc64 none none
jsf32 none none
chacha20 none none
lcg128_mul_hi64 none none
pcg64_dxsm none none
mrg32k3a none none
kiss99 none none
xoshiro256starstar none none
system none none"

source_note="RNG_test on PATH: $rng_test"
[ -n "$rng_test" ] || source_note="no RNG_test on PATH: its columns as measured here with PractRand 0.94"
echo "$source_note"
echo
echo "1. The zoo, to 1 GiB (RNG_test stdinW -multithreaded, its core set and -te 1):"
printf '  %-20s %4s  %-10s %-10s %-10s %s\n' generator word streamtest core "-te 1" ""
later_count=0 rows=0 good=0 good_passed=0
while read -r name word kind _; do
    wanted "$name" || continue
    mine=$(ours --word "$word" < <("$zoo" "$name"))
    if [ -n "$rng_test" ]; then
        core=$("$zoo" "$name" | practrand "$word")
        expanded=$("$zoo" "$name" | practrand "$word" -te 1)
    else
        read -r _ core expanded <<<"$(grep "^$name " <<<"$zoo_measured")"
        core=$(spaced "${core:-?}") expanded=$(spaced "${expanded:-?}")
    fi
    mark=""
    if later "$mine" "$core" "$expanded"; then
        mark="<- later"
        later_count=$((later_count + 1))
    fi
    if [ "$kind" = good ]; then
        good=$((good + 1))
        if [ "$mine" = none ]; then
            good_passed=$((good_passed + 1))
        else
            mark="$mark <- a good one failed"
        fi
    fi
    rows=$((rows + 1))
    printf '  %-20s %4s  %-10s %-10s %-10s %s\n' "$name" "$word" "$mine" "$core" "$expanded" "$mark"
done < <("$zoo" --list)
echo
printf 'failed later than the earliest of RNG_test'"'"'s sets: %d of %d; goal none: %s\n' "$later_count" "$rows" \
    "$([ "$later_count" = 0 ] && echo met || echo missed)"
printf 'passing 1 GiB: %d of %d: %s\n' "$good_passed" "$good" "$([ "$good_passed" = "$good" ] && echo met || echo missed)"

# The built-in streams: stream, form, word, RNG_test's first FAIL in its
# core set and in -te 1, as measured for the suite.
builtin_measured="original_nrandom sample 8 1MiB 1MiB
original_nrandom full 8 4MiB 4MiB
fixed_nrandom sample 8 256MiB 16MiB
fixed_nrandom full 8 512MiB 128MiB
tesk_nrandom sample 8 256MiB 16MiB
tesk_nrandom full 8 512MiB 128MiB
tesk_nrandom_opt sample 8 256MiB 16MiB
crt_rand sample 8 1MiB 1MiB
crt_rand full 8 16MiB 16MiB
crt_rand_asm sample 8 1MiB 1MiB
crt_rand_asm full 8 32MiB 32MiB
crt_rand_asm_opt sample 8 4MiB 2MiB
crt_rand_asm_opt full 8 32MiB 32MiB
pd_rand_base_div sample 8 1MiB 1MiB
pd_rand_base_div full 8 1MiB 1MiB
pd_rand_base_mul sample 8 1MiB 1MiB
pd_rand_base_mul full 8 1MiB 1MiB
pd_rand sample 32 1MiB 1MiB"

echo
echo "2. The built-in streams, to 1 GiB:"
printf '  %-26s %-10s %-10s %-10s %s\n' stream streamtest core "-te 1" ""
later_count=0 rows=0
while read -r name form word core expanded; do
    wanted "$name" || continue
    mine=$(ours "$name" --form "$form")
    core=$(spaced "$core") expanded=$(spaced "$expanded")
    if [ -n "$rng_test" ]; then
        core=$("$samplestream" "$name" --form "$form" | practrand "$word")
        expanded=$("$samplestream" "$name" --form "$form" | practrand "$word" -te 1)
    fi
    mark=""
    if later "$mine" "$core" "$expanded"; then
        mark="<- later"
        later_count=$((later_count + 1))
    fi
    rows=$((rows + 1))
    printf '  %-26s %-10s %-10s %-10s %s\n' "$name, $form" "$mine" "$core" "$expanded" "$mark"
done <<<"$builtin_measured"
echo
printf 'built-in streams failed later than the earliest of RNG_test'"'"'s sets: %d of %d; goal none: %s\n' \
    "$later_count" "$rows" "$([ "$later_count" = 0 ] && echo met || echo missed)"

if wanted mt19937; then
    line=$("$mt" | "$streamtest" --word 32 --to 1GiB | tail -n 1)
    printf 'MT19937: %s; goal fails within 1 GiB: %s\n' "$line" "$(grep -q '^fails at' <<<"$line" && echo met || echo missed)"
fi
if wanted csp_rand; then
    line=$("$streamtest" csp_rand --to 1GiB | tail -n 1)
    printf 'csp_rand: %s; goal passes to 1 GiB: %s\n' "$line" "$(grep -q '^no failure to 2^30' <<<"$line" && echo met || echo missed)"
fi
