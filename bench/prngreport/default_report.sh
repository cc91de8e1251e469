#!/bin/bash
# The default report's wall time (every generator, both forms, the brief
# battery and every engine present), this build beside another's (say
# main's, given as BASELINE), in turns so that the machine's load falls on
# both alike, with each build's phases from its report.json. The goals: the
# report's own columns at most 0.25 of the whole (the time outside the
# engines' phases, which leave out any wait for the pictures and rates
# measured beside them), and the whole within 90 s on 15 processors.
# Usage: default_report.sh PRNGREPORT [BASELINE ("" for none)] [runs (1)];
#        the target bench_prngreport runs it (cmake -DPRNGREPORT_BASELINE=PATH).
set -euo pipefail
prngreport=$1 baseline=${2:-}
runs=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wall() {  # PROGRAM FOLDER: runs the default report, prints when it started and ended
    local start=$EPOCHREALTIME
    "$1" --out "$2" >/dev/null 2>&1 </dev/null || true
    echo "$start $EPOCHREALTIME"
}
for ((run = 1; run <= runs; ++run)); do
    if [ -n "$baseline" ]; then
        echo "run $run of $runs: the baseline" >&2
        wall "$baseline" "$work/baseline.$run" >"$work/baseline.$run.wall"
    fi
    echo "run $run of $runs: this build" >&2
    wall "$prngreport" "$work/this.$run" >"$work/this.$run.wall"
done

python3 - "$work" "$runs" "$baseline" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import json, os, statistics, sys
work, runs, baseline, processors, load = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5]
def walls(kind):
    spans = [open(f"{work}/{kind}.{run}.wall").read().split() for run in range(1, runs + 1)]
    return [float(end) - float(start) for start, end in spans]
this = walls("this")
def timings_of(kind):
    return [json.load(open(f"{work}/{kind}.{run}/report.json")).get("timings", {}) for run in range(1, runs + 1)]
def columns_line(label, timings):
    # The time outside the engines' phases: the cost, and the pictures and
    # rates where they do not run beside the engines.
    outside = statistics.median(t["whole"] - t.get("engines", 0) - t.get("batteries", 0) for t in timings)
    whole = statistics.median(t["whole"] for t in timings)
    share = outside / whole
    print(f"{label} columns: {outside:.1f} s of {whole:.1f} s, {share:.2f} of the whole; "
          f"goal at most 0.25: {'met' if share <= 0.25 else 'missed'}")
timings = timings_of("this")
print(f"the default report, {runs} run(s) each in turns, {processors} processors; load now {load}")
print(f"this build:  wall {statistics.median(this):7.1f} s  (runs: {' '.join(f'{w:.1f}' for w in this)})")
if baseline:
    before = walls("baseline")
    print(f"baseline:    wall {statistics.median(before):7.1f} s  (runs: {' '.join(f'{w:.1f}' for w in before)}; {baseline})")
    print(f"this build / baseline: {statistics.median(this) / statistics.median(before):.3f}")
else:
    print("baseline:    none given (cmake -DPRNGREPORT_BASELINE=PATH, e.g. main's build of prngreport)")
def phases_line(label, timings):
    phases = [k for k in timings[0] if k != "whole"]
    print(f"{label} phases (median s): " + ", ".join(f"{k} {statistics.median(t.get(k, 0) for t in timings):.1f}" for k in phases))
phases_line("this build's", timings)
if "engines" not in timings[0]:
    print("(no engines phase in this build: the goal below is measured without streamtest and PractRand)")
def rates_of(kind):
    rates = {}
    for run in range(1, runs + 1):
        for generator in json.load(open(f"{work}/{kind}.{run}/report.json"))["generators"]:
            if generator["rate"]["median"]:
                rates.setdefault(generator["name"], []).append(generator["rate"]["median"])
    return {name: statistics.median(figures) for name, figures in rates.items()}
if baseline:
    phases_line("baseline's", timings_of("baseline"))
    columns_line("baseline's", timings_of("baseline"))
    # What the rates lose where they are read beside other work.
    ours, theirs = rates_of("this"), rates_of("baseline")
    shares = sorted(ours[name] / theirs[name] for name in ours if name in theirs)
    if shares:
        print(f"rates: this build's {statistics.median(shares):.2f} of the baseline's (median of {len(shares)} rows, "
              f"{shares[0]:.2f} to {shares[-1]:.2f})")
columns_line("this build's", timings)
whole = statistics.median(this)
goal = "met" if whole <= 90 else "missed"
print(f"default report: {whole:.1f} s (goal ≤ 90 s on 15 processors, here {processors}): {goal}")
PY
