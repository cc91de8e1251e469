#!/bin/bash
# How far prngreport's cycles medians move from run to run, beside how far
# cyclebench's figures move, over the same number of runs taken in turns
# (cyclebench, then a report, and so again) so that the machine's load
# falls on both alike. The target for the report: at most 1 cycle or 10 %
# of the median for every row. Each run's least figure is shown beside its
# median, for comparison.
# Usage: spread.sh CYCLEBENCH PRNGREPORT [runs (5)] [epochs (the report's
#        default)]; the target bench_prngreport runs it.
set -euo pipefail
cyclebench=$1 prngreport=$2
runs=${3:-5}
epochs=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((run = 1; run <= runs; ++run)); do
    echo "run $run of $runs" >&2
    "$cyclebench" </dev/null >"$work/cyclebench.$run"
    "$prngreport" --battery none ${epochs:+--epochs "$epochs"} --out "$work/report.$run" >/dev/null 2>&1
done

python3 - "$work" "$runs" <<'PY'
import json, re, sys
work, runs = sys.argv[1], int(sys.argv[2])
bench, report, least, epochs = {}, {}, {}, None
for run in range(1, runs + 1):
    text = open(f"{work}/cyclebench.{run}", newline="").read()
    for name, figure in re.findall(r"([a-z_]+): (-?\d+) clock cycles\r\n", text):
        bench.setdefault(name, []).append(int(figure))
    whole = json.load(open(f"{work}/report.{run}/report.json"))
    for g in whole["generators"]:
        if g["cycles"]["median"] is not None:
            report.setdefault(g["name"], []).append(g["cycles"]["median"])
            least.setdefault(g["name"], []).append(g["cycles"]["min"])
            epochs = g["cycles"]["epochs"]

def spread(values):
    return max(values) - min(values)

def show(values):
    return " ".join(f"{v:g}" for v in values)

print(f"{runs} runs each; the report's cost over {epochs} epochs a run")
print(f"{'generator':17} {'cyclebench figures':20} {'spread':>6}   {'report medians':20} {'spread':>6}   "
      f"{'report least':20} {'spread':>6}  target")
met = True
for name in report:
    b, r = bench.get(name, []), report[name]
    middle = sorted(r)[len(r) // 2]
    ok = spread(r) <= max(1, 0.1 * middle)
    met = met and ok
    print(f"{name:17} {show(b):20} {spread(b) if b else '-':>6}   {show(r):20} {spread(r):>6g}   "
          f"{show(least[name]):20} {spread(least[name]):>6g}  {'met' if ok else 'missed'}")
print(f"target for every row: {'met' if met else 'missed'}")
print("(the least figure of each run is shown for comparison; the report's figure is the median)")
PY
