#!/bin/bash
# With the real ent: every row's sample figures are those of sampledump's
# file, so they come from the state at load although the cost is timed
# first. csp_rand differs from run to run and is left out. Skipped (77)
# without ent.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
sampledump=$3
command -v ent >/dev/null || skip "ent is not installed"
path=$PATH
run_report --battery none --epochs 1 --out "$scratch/report"
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
mkdir "$scratch/files"
(cd "$scratch/files" && "$sampledump" </dev/null >/dev/null)
python3 - "$scratch" <<'PY' || fail "sample figures differ from sampledump's files"
import json, subprocess, sys
scratch = sys.argv[1]
files = {"original_nrandom": "nrandom", "fixed_nrandom": "fixed_nr", "tesk_nrandom": "tesk_nr",
         "tesk_nrandom_opt": "tesk_nro", "crt_rand": "crtr", "crt_rand_asm": "crtrasm",
         "crt_rand_asm_opt": "crtrasmo", "pd_rand_base_div": "pdrandbd", "pd_rand_base_mul": "pdrandbm",
         "pd_rand": "pd_rand"}
report = json.load(open(f"{scratch}/report/report.json"))
for g in report["generators"]:
    if g["name"] not in files:
        continue
    terse = subprocess.run(["ent", "-t", f"{scratch}/files/{files[g['name']]}.bin"], capture_output=True,
                           text=True, check=True).stdout.splitlines()[1].split(",")
    s = g["sample"]
    got = [s["entropy"], s["chi_square"], s["mean"], s["monte_carlo_pi"], s["serial_correlation"]]
    assert got == [float(v) for v in terse[2:]], (g["name"], got, terse)
PY
echo "same as sampledump: ok"
