#!/bin/bash
# std::mt19937 tested in-process through the C++ API gives what streamtest
# --word 32 gives on the same bytes read from standard input: the same JSON
# object byte for byte, and each result's p, q and adjusted q as the API
# hands them, to the JSON's six digits. Natively, Python's ctypes through
# the C API gives the same object too.
# Usage: same_p_values.sh RUNNER STREAMTEST PROBE LIBRARY CTYPES_PROBE
source "$(dirname "$0")/../../../scripts/e2e.sh"
source "$(dirname "$0")/../../tests/checks.sh"
probe=$3
library=$4
ctypes_probe=$5
out=$scratch/out

$runner "$probe" write 2097152 >"$scratch/bytes" </dev/null || fatal "the probe wrote no stream"
input=$scratch/bytes test_stream "$out.program" --word 32 --to 2MiB --keep-going --json
expect_status 0 "streamtest --word 32"
$runner "$probe" test 2097152 </dev/null | tr -d '\r' >"$out.probe" || fail "the probe's test failed"

sed -n '1,/^}$/p' "$out.probe" >"$out.library"
expect_same_file "$out.library" "$out.program"
compared=$(python3 - "$out.program" "$out.probe" <<'PY'
import json, sys
program = json.load(open(sys.argv[1]))
rows = [line.split("\t") for line in open(sys.argv[2]).read().split("\n}\n", 1)[1].splitlines()]
expected = [(str(l["bytes"]), t["test"], t["p"], t["q"], t["adjusted_q"]) for l in program["lengths"] for t in l["results"]]
assert len(rows) == len(expected) > 0, (len(rows), len(expected))
for row, want in zip(rows, expected):
    got = (row[0], row[1]) + tuple(float("%.6g" % float(figure)) for figure in row[2:])
    assert got == want, (got, want)
assert (program["verdict"], program["fails_at"]) == ("FAILED", 1048576), (program["verdict"], program["fails_at"])
print(len(rows))
PY
) || fail "the API's results are not streamtest's"
echo "$compared results alike"

if [ -z "$runner" ]; then
    python3 "$ctypes_probe" "$library" "$scratch/bytes" >"$out.ctypes" || fail "ctypes: the run failed"
    expect_same_file "$out.ctypes" "$out.program"
fi
finish
