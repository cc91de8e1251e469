#!/bin/bash
# What a --stream row costs beside the same generator built in: the report
# on tesk_nrandom alone, once as the built-in row and once as
# --stream x='samplestream tesk_nrandom', in turns so that the machine's load
# falls on both alike. The goal: the stream's wall time at most 1.1 times
# the built-in row's (median over the rounds, with the spread of the ratio).
# Usage: stream_row.sh PRNGREPORT SAMPLESTREAM [rounds (5)]
set -euo pipefail
prngreport=$1 samplestream=$2
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {
    local start end
    start=$(date +%s.%N)
    "$prngreport" --epochs 1 "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

ratios=()
for ((round = 1; round <= rounds; ++round)); do
    built_in=$(seconds tesk_nrandom)
    stream=$(seconds --stream "x=$samplestream tesk_nrandom")
    ratio=$(echo "scale=3; $stream / $built_in" | bc)
    ratios+=("$ratio")
    printf 'round %d: built in %.2f s, as a stream %.2f s, ratio %.3f\n' "$round" "$built_in" "$stream" "$ratio"
done
sorted=($(printf '%s\n' "${ratios[@]}" | sort -n))
median=${sorted[$((rounds / 2))]}
[ $((rounds % 2)) -eq 1 ] || median=$(echo "scale=3; (${sorted[$((rounds / 2 - 1))]} + ${sorted[$((rounds / 2))]}) / 2" | bc)
printf '\nratio: median %.3f (%.3f to %.3f over %d rounds, load %s); goal at most 1.1: %s\n' "$median" "${sorted[0]}" \
    "${sorted[$((rounds - 1))]}" "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)" \
    "$(echo "$median <= 1.1" | bc | sed 's/1/met/; s/0/NOT met/')"
