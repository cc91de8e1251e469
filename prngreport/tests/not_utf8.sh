#!/bin/bash
# Folders and commands whose bytes are not UTF-8 (a name from another
# locale): the report works, report.json and the page show U+FFFD where such
# a byte stands, the plan keeps the real bytes, and a resume or a collect
# runs the command as it was given.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin
# A generator that only its real name reaches, of the same bytes on every
# run: a resume takes a --stream's results only where the stream still
# gives the bytes they were made of.
generator=$scratch/gen$'\xff'.sh
printf 'exec python3 %q\n' "$here/counter_stream.py" >"$generator"
stream="mine=sh $generator"
out=$scratch/out$'\xfe'
plan=$scratch/plan$'\xfd'

# check_report DIR FOLDER_ARGUMENT: report.json and index.html are UTF-8
# with U+FFFD for the folder's and the command's odd byte, the stream ran,
# and plan.json gives the folder's name back byte for byte.
check_report() {
    /usr/bin/python3 - "$1" "$2" <<'PY' || fail "$1: the report's files"
import json, os, sys
directory, argument = os.fsencode(sys.argv[1]), os.fsencode(sys.argv[2])
report = json.loads(open(directory + b"/report.json", "rb").read().decode("utf-8"))
assert report["command_line"][-1].endswith("\ufffd"), report["command_line"]
mine = [g for g in report["generators"] if g["name"] == "mine"][0]
assert mine["command"].endswith("gen\ufffd.sh"), mine["command"]
assert mine["rate"]["problem"] is None and mine["rate"]["median"] > 0, mine["rate"]
assert mine["battery"]["sample"]["verdict"] is not None, mine["battery"]["sample"]
page = open(directory + b"/index.html", "rb").read().decode("utf-8")
assert "gen\ufffd.sh" in page, "no U+FFFD on the page"
plan = json.loads(open(directory + b"/plan.json", "rb").read().decode("utf-8"))
kept = plan["arguments"][-1]
assert bytes.fromhex(kept["hex"]) == argument, kept
PY
}

# A one-command run into such a folder, then the same command again.
run_report --epochs 1 --stream "$stream" pd_rand --out "$out"
[ "$status" -eq 0 ] || fail "--out: exit status $status: $(cat "$scratch/err")"
check_report "$out" "$out"
run_report --epochs 1 --stream "$stream" pd_rand --out "$out"
[ "$status" -eq 0 ] || fail "--out again: exit status $status: $(cat "$scratch/err")"
grep -Eqx 'resuming: ([0-9]+) of \1 tests already done' "$scratch/err" || fail "--out again: $(cat "$scratch/err")"

# A plan in such a folder, its jobs run by bash (with the dieharder the plan
# was made with), collected.
run_report --epochs 1 --stream "$stream" --plan "$plan"
[ "$status" -eq 0 ] || fail "--plan: exit status $status: $(cat "$scratch/err")"
while IFS= read -r line; do
    PATH=$path /bin/sh -c "$line" 2>/dev/null
done <"$plan/jobs.txt"
run_report --collect "$plan"
[ "$status" -eq 0 ] || fail "--collect: exit status $status: $(cat "$scratch/err")"
check_report "$plan" "$plan"
finish "not UTF-8: ok"
