#!/bin/bash
# Missing tools leave their columns "not run" with a line saying how to
# install them; a dying or babbling ent is a failure (exit 1), never a
# figure; an output directory that cannot be written stops the run before
# any work.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"

# Neither ent, dieharder nor RNG_test on PATH: streamtest, built in, still
# judges, here to a short length.
mkdir "$scratch/empty"
path=$scratch/empty
run_report --detail --epochs 1 --to 1MiB tesk_nrandom
[ "$status" -eq 0 ] || fail "missing tools: exit status $status"
grep -q '^prngreport: ent not found on PATH.*scripts/install-packages installs it' "$scratch/err" ||
    fail "no hint for ent: $(cat "$scratch/err")"
grep -q '^prngreport: dieharder not found on PATH.*scripts/install-packages installs it' "$scratch/err" ||
    fail "no hint for dieharder: $(cat "$scratch/err")"
grep -q '^prngreport: RNG_test not found on PATH, PractRand is not run' "$scratch/err" ||
    fail "no word of RNG_test: $(cat "$scratch/err")"
# The full form's 4096 by 4096 white count fails it, by streamtest's family,
# and says that it drew past --to; the sample form fails at 1 MiB by its
# residues' spectrum.
grep -Eq '^FAILED at 1 MiB +tesk_nrandom .* not run +not run +FAILED +FAILED$' "$scratch/out" &&
    tr -s ' \n' '  ' <"$scratch/out" | grep -qF ' full streamtest FAILED at 128 MiB: white count 4096x4096 (124 MiB of draws, past the 1 MiB tested), p = 9.6e-13' ||
    fail "missing tools' columns: $(cat "$scratch/out")"

# ent fails: its columns say so, and so does the exit status.
path=$here/fake_ent
for mode in die garbage; do
    FAKE_ENT_MODE=$mode run_report --detail --battery none --epochs 1 --to 1MiB --practrand none --out "$scratch/$mode" tesk_nrandom
    [ "$status" -eq 1 ] || fail "ent $mode: exit status $status"
    case $mode in
    die) problem='ent failed: exit status 3' ;;
    garbage) problem='ent failed: no CSV header in its output' ;;
    esac
    grep -q "^prngreport: tesk_nrandom: $problem\$" "$scratch/err" || fail "ent $mode: $(cat "$scratch/err")"
    row_of tesk_nrandom | grep -Eq "^tesk_nrandom .* ERROR +ERROR +FAILED +FAILED\$" || fail "ent $mode: $(cat "$scratch/out")"
    grep -qx "  sample figures: $problem" "$scratch/out" || fail "ent $mode: $(cat "$scratch/out")"
    python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))["generators"][0]["sample"]
assert s["problem"] == sys.argv[2] and s["chi_square"] is None, s' "$scratch/$mode/report.json" "$problem" ||
        fail "ent $mode: report.json"
done

# Output directories that cannot be written: nothing is timed or drawn.
touch "$scratch/file"
for out in "$scratch/file" "$scratch/file/below" "$scratch/no/such/parent"; do
    run_report --out "$out" tesk_nrandom
    [ "$status" -eq 1 ] || fail "--out $out: exit status $status"
    grep -q "^prngreport: cannot write to $out: " "$scratch/err" || fail "--out $out: $(cat "$scratch/err")"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "--out $out: work started: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "--out $out: a table"
done
echo "missing parts: ok"
