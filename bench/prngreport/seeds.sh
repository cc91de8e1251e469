#!/bin/bash
# Seeded generators whose own streams pass, their seedings known good or
# bad (seeded_writer --list), each given to the report as a seeded stream:
# its first seed's stream and its neighbouring seeds interleaved, both
# judged by streamtest to LENGTH, side by side in one report. The goal: the
# interleaved stream of every bad seeding fails, and both streams of every
# good one pass.
# Usage: seeds.sh PRNGREPORT SEEDED_WRITER [length (1GiB)]; the target
#        bench_prngreport_seeds runs it.
set -euo pipefail
prngreport=$1 writer=$2
length=${3:-1GiB}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

streams=()
while read -r name bits seeding; do
    streams+=(--stream "$name:$bits=$writer $name {seed}")
done < <("$writer" --list)
start=$(date +%s)
"$prngreport" --battery none --practrand none --epochs 1 --jobs 4 --to "$length" --out "$work/report" "${streams[@]}" \
    >/dev/null 2>"$work/err" || [ $? -eq 3 ] || { cat "$work/err" >&2; exit 1; }
echo "one report of $((${#streams[@]} / 2)) seeded streams to $length, $(($(date +%s) - start)) s" >&2

python3 - "$work/report/report.json" <("$writer" --list) <<'PY'
import json, sys
lines = {g["name"]: g for g in json.load(open(sys.argv[1]))["generators"]}
def mib(bytes):
    return f"{bytes / 2**20:g} MiB"
def verdict(g):
    if not g["verdict"]:
        return "not judged"
    return g["verdict"] + (f" at {mib(g['fails_at'])}" if g["fails_at"] else f" to {mib(g['tested_to'])}")
bad_caught = bad = good_passed = good = 0
print(f"{'generator':<24} {'seeding':<7} {'own stream':<26} {'seeds interleaved':<26}")
for row in open(sys.argv[2]):
    name, bits, seeding = row.split()
    own, seeds = lines[name], lines[name + ".seeds"]
    print(f"{name:<24} {seeding:<7} {verdict(own):<26} {verdict(seeds):<26}")
    if seeding == "bad":
        bad += 1
        bad_caught += seeds["verdict"] == "FAILED"
    else:
        good += 1
        good_passed += own["verdict"] == "PASSED" and seeds["verdict"] == "PASSED"
met = bad_caught == bad and good_passed == good
print(f"bad seedings caught: {bad_caught} of {bad}; good seedings passed: {good_passed} of {good}: "
      f"{'met' if met else 'not met'}")

PY
