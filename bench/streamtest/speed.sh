#!/bin/bash
# streamtest's speed, side by side in rounds so that the machine's load
# falls on all alike:
# - 1 GiB of a fast good generator (xoshiro256**) through a pipe into
#   streamtest and into PractRand's RNG_test stdin8 -multithreaded (where it
#   is present); goal: streamtest at least twice as fast;
# - a built-in generator drawn in-process beside the same generator through
#   samplestream's pipe; goal: at least as fast (ratio of times at most 1);
# - /dev/urandom through a pipe, and the writer alone into /dev/null (the
#   pipe's floor), for scale.
# Usage: speed.sh STREAMTEST SAMPLESTREAM IDEAL_WRITER RNG_TEST [rounds (3)]
set -uo pipefail
streamtest=$1 samplestream=$2 writer=$3 rng_test=$4
rounds=${5:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# seconds COMMAND: its wall time.
seconds() {
    local start end
    start=$(date +%s.%N)
    bash -c "$1" >/dev/null 2>"$work/err" || [ $? = 141 ] || { echo "failed: $1: $(head -c 300 "$work/err")" >&2; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

# median VALUES...
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
spread() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f to %.2f", v[1], v[NR] }'
}

have_practrand=0
[ -x "$rng_test" ] && have_practrand=1
floor=() ours=() theirs=() ratio=() built_in=() piped=() in_ratio=() urandom=()
for ((round = 1; round <= rounds; ++round)); do
    floor+=("$(seconds "'$writer' | head -c 1073741824")")
    ours+=("$(seconds "'$writer' | '$streamtest' --to 1GiB --keep-going")")
    if [ "$have_practrand" = 1 ]; then
        theirs+=("$(seconds "'$writer' | '$rng_test' stdin8 -multithreaded -tlmax 1GB")")
        ratio+=("$(echo "scale=3; ${theirs[-1]} / ${ours[-1]}" | bc)")
    fi
    built_in+=("$(seconds "'$streamtest' pd_rand --to 1GiB --keep-going")")
    piped+=("$(seconds "'$samplestream' pd_rand | '$streamtest' --word 32 --to 1GiB --keep-going")")
    in_ratio+=("$(echo "scale=3; ${built_in[-1]} / ${piped[-1]}" | bc)")
    urandom+=("$(seconds "head -c 1073741824 /dev/urandom | '$streamtest' --to 1GiB --keep-going")")
    their_time=absent
    [ "$have_practrand" = 1 ] && their_time=$(printf '%.2f s' "${theirs[-1]}")
    printf 'round %d: writer alone %.2f s, streamtest %.2f s, RNG_test %s; pd_rand in-process %.2f s, piped %.2f s; /dev/urandom %.2f s\n' \
        "$round" "${floor[-1]}" "${ours[-1]}" "$their_time" "${built_in[-1]}" "${piped[-1]}" "${urandom[-1]}"
done

echo
printf 'load %s; medians over %d rounds (least to greatest)\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$rounds"
m=$(median "${ours[@]}")
printf 'streamtest on 1 GiB of xoshiro256** through a pipe: %.2f s (%s), %.0f MB/s; the writer alone %.2f s\n' \
    "$m" "$(spread "${ours[@]}")" "$(echo "1073.741824 / $m" | bc -l)" "$(median "${floor[@]}")"
if [ "$have_practrand" = 1 ]; then
    r=$(median "${ratio[@]}")
    printf 'RNG_test stdin8 -multithreaded on the same: %.2f s (%s), %.0f MB/s\n' "$(median "${theirs[@]}")" \
        "$(spread "${theirs[@]}")" "$(echo "1073.741824 / $(median "${theirs[@]}")" | bc -l)"
    printf 'speed against RNG_test: %.2f times (%s); goal at least 2: %s\n' "$r" "$(spread "${ratio[@]}")" \
        "$(echo "$r >= 2" | bc | sed 's/1/met/; s/0/missed/')"
else
    echo "speed against RNG_test: skipped, no RNG_test at $rng_test"
fi
r=$(median "${in_ratio[@]}")
printf 'pd_rand drawn in-process beside piped from samplestream: %.2f s against %.2f s, ratio %.3f (%s); goal at most 1: %s\n' \
    "$(median "${built_in[@]}")" "$(median "${piped[@]}")" "$r" "$(spread "${in_ratio[@]}")" \
    "$(echo "$r <= 1" | bc | sed 's/1/met/; s/0/missed/')"
printf '/dev/urandom through a pipe: %.2f s, %.0f MB/s\n' "$(median "${urandom[@]}")" \
    "$(echo "1073.741824 / $(median "${urandom[@]}")" | bc -l)"
