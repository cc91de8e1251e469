#!/bin/bash
# What it costs to check a --stream's kept results against its bytes before
# they are taken again: a one-command run of one --stream (streamtest, and
# RNG_test where it is on PATH, to LENGTH) into a fresh folder, beside the
# same command run again into that folder, which reads the stream again to
# the longest job's length and compares the digests before it reuses the
# results; with the floor of that check, the stream alone read as far.
# The stream is SHAKE-128 in counter mode (prngreport/tests/counter_stream.py):
# the same good bytes on every run, so that it passes to LENGTH.
# Usage: kept_bytes.sh PRNGREPORT COUNTER_STREAM_PY [MiB (1024) [rounds (3)]]
set -euo pipefail
prngreport=$1
counter=$2
mib=${3:-1024}
rounds=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stream=$(printf 'python3 %q' "$counter")
run=(--battery none --epochs 1 --to "${mib}MiB" --out "$work/out" --stream "mine=$stream")

timed() {  # COMMAND...: its wall seconds, its output kept in $work/err
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/err" || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

echo "a --stream (SHAKE-128 in counter mode) to $mib MiB, $rounds rounds"
for round in $(seq "$rounds"); do
    rm -rf "$work/out"
    fresh=$(timed "$prngreport" "${run[@]}")
    resumed=$(timed "$prngreport" "${run[@]}")
    grep -q '^resuming' "$work/err" || { echo "the run again did not resume:" >&2; cat "$work/err" >&2; exit 1; }
    floor=$(timed sh -c "$stream | head -c $((mib << 20)) >/dev/null")
    printf 'round %d: fresh run %.1f s, run again with its bytes checked %.1f s (ratio %.2f), the stream alone to %d MiB %.1f s\n' \
        "$round" "$fresh" "$resumed" "$(echo "$resumed / $fresh" | bc -l)" "$mib" "$floor"
done
