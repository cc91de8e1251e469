#!/bin/bash
# What a plan's line costs beside the bare pipeline it runs: the 18 lines of
# the brief plan of tesk_nrandom run one after another, beside the same 18
# tests as `samplestream … | dieharder …` shell pipelines (each made from its
# job's kept record), in turns so that the machine's load falls on both
# alike; and what a line costs whose result is already in (how fast a list
# run again passes over what is done). The goal: the lines' wall time at
# most 1.1 times the pipelines' (median over the rounds): a line also puts
# its result on the disk, synced.
# Usage: job_line.sh PRNGREPORT [rounds (3)]
set -euo pipefail
prngreport=$1
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$prngreport" --epochs 1 --plan "$work/plan" tesk_nrandom >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
# dieharder's lines only: the other engines' are measured on their own.
grep -v -e '\.streamtest\.' -e '\.practrand\.' "$work/plan/jobs.txt" >"$work/dieharder_jobs.txt"
sh -c 'while IFS= read -r line; do sh -c "$line" || exit 1; done' <"$work/dieharder_jobs.txt"
python3 - "$work/plan/results" >"$work/pipelines.txt" <<'PY'
import json, os, shlex, sys
for name in sorted(os.listdir(sys.argv[1])):
    if ".streamtest." in name or ".practrand." in name:
        continue
    record = json.load(open(os.path.join(sys.argv[1], name)))
    print(shlex.join(record["stream"]) + " 2>/dev/null | " + shlex.join(record["engine"]) + " >/dev/null")
PY

seconds() {  # FILE [CLEAR]: each line of FILE run in turn, the results cleared first when asked
    local start end
    [ -z "${2:-}" ] || rm -f "$work"/plan/results/*.d*.json
    start=$(date +%s.%N)
    while IFS= read -r line; do
        sh -c "$line" 2>/dev/null || { echo "failed: $line" >&2; exit 1; }
    done <"$1"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

ratios=()
for ((round = 1; round <= rounds; ++round)); do
    bare=$(seconds "$work/pipelines.txt")
    lines=$(seconds "$work/dieharder_jobs.txt" clear)
    ratio=$(echo "scale=3; $lines / $bare" | bc)
    ratios+=("$ratio")
    printf 'round %d: 18 pipelines %.2f s, 18 lines of jobs.txt %.2f s, ratio %.3f\n' "$round" "$bare" "$lines" "$ratio"
done
done_lines=$(seconds "$work/dieharder_jobs.txt")
sorted=($(printf '%s\n' "${ratios[@]}" | sort -n))
median=${sorted[$((rounds / 2))]}
printf '\n18 lines whose results are in: %.3f s, %.1f ms a line\n' "$done_lines" "$(echo "$done_lines * 1000 / 18" | bc -l)"
printf 'ratio: median %.3f (%.3f to %.3f over %d rounds, load %s); goal at most 1.1: %s\n' "$median" "${sorted[0]}" \
    "${sorted[$((rounds - 1))]}" "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)" \
    "$(echo "$median <= 1.1" | bc | sed 's/1/met/; s/0/NOT met/')"
