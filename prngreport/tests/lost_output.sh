#!/bin/bash
# What the report cannot hand over is an error that says why: a table or a
# help text that standard output does not take, a pipe it cannot make, a
# folder too small for its files or one whose results/ takes no file (both
# found before any work starts).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/fake_ent:/usr/bin:/bin

# Standard output full or closed: exit 1 with the reason, for the table and
# for the help alike.
for case in "full|--battery none --epochs 1 pd_rand|table|No space left on device" \
            "closed|--battery none --epochs 1 pd_rand|table|Bad file descriptor" \
            "full|--help|help|No space left on device"; do
    IFS='|' read -r how arguments what reason <<<"$case"
    status=0
    if [ "$how" = full ]; then
        PATH=$path $runner "$program" $arguments >/dev/full 2>"$scratch/err" </dev/null || status=$?
    else
        PATH=$path $runner "$program" $arguments >&- 2>"$scratch/err" </dev/null || status=$?
    fi
    [ "$status" -eq 1 ] || fail "$arguments into $how standard output: exit status $status"
    grep -qx "prngreport: cannot write the $what to standard output: $reason" "$scratch/err" ||
        fail "$arguments into $how standard output: $(cat "$scratch/err")"
done

# Too few descriptors for the battery's pipes: the reason is the system's.
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin
status=0
(ulimit -n 16 && PATH=$path exec $runner "$program" --detail --epochs 1 --jobs 8 pd_rand) >"$scratch/out" 2>"$scratch/err" </dev/null ||
    status=$?
[ "$status" -eq 1 ] || fail "ulimit -n 16: exit status $status: $(cat "$scratch/err")"
# The table wraps its lines: read it as one text.
table=$(tr -s ' \n' '  ' <"$scratch/out")
grep -q 'Too many open files' <<<"$table" || fail "ulimit -n 16: no reason: $(cat "$scratch/out")"
! grep -Eq 'cannot start [^;]*: (;|$)' <<<"$table" || fail "ulimit -n 16: an empty reason: $(cat "$scratch/out")"

# A plan's table lost as a one-command run's is: exit 1, though the plan is
# written.
status=0
PATH=$path $runner "$program" --epochs 1 --plan "$scratch/plan" pd_rand >/dev/full 2>"$scratch/err" </dev/null ||
    status=$?
[ "$status" -eq 1 ] || fail "--plan into full standard output: exit status $status"
grep -qx "prngreport: cannot write the table to standard output: No space left on device" "$scratch/err" ||
    fail "--plan into full standard output: $(cat "$scratch/err")"
[ -s "$scratch/plan/jobs.txt" ] || fail "--plan into full standard output: no jobs.txt"

# A folder whose results/ takes no file (a file of that name; a directory
# that takes none, even from root) would lose every result for a resume:
# refused before any work, with the reason alone.
for case in "file|--out|not a directory" "proc|--out|cannot make a file in it: " "file|--plan|not a directory"; do
    IFS='|' read -r how option reason <<<"$case"
    rm -rf "$scratch/kept" && mkdir "$scratch/kept"
    if [ "$how" = file ]; then : >"$scratch/kept/results"; else ln -s /proc/1 "$scratch/kept/results"; fi
    run_report --epochs 1 "$option" "$scratch/kept" pd_rand
    [ "$status" -eq 1 ] || fail "results/ a $how, $option: exit status $status: $(cat "$scratch/err")"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
        grep -q "^prngreport: cannot keep results in $scratch/kept/results: $reason" "$scratch/err" ||
        fail "results/ a $how, $option: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] && [ ! -e "$scratch/kept/plan.json" ] || fail "results/ a $how, $option: work was done"
done

# A results/ that fills up mid-run (a small file system of its own, in a
# mount namespace): every result not kept is named, and the run exits 1,
# though its report is whole.
if unshare -rm true 2>/dev/null; then
    mkdir -p "$scratch/fill/results"
    status=0
    PATH=$path unshare -rm /bin/sh -c 'mount -t tmpfs -o size=8k tmpfs "$1/results" || exit 99
        "$2" --battery none --epochs 1 --to 1MiB --practrand none --out "$1" pd_rand crt_rand csp_rand
        status=$?; ls "$1/results" >"$1.kept"; exit $status' sh "$scratch/fill" "$program" \
        >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "results/ full: exit status $status: $(cat "$scratch/err")"
    python3 - "$scratch/fill/report.json" "$scratch/fill.kept" "$scratch/err" <<'PY' || fail "results/ full: $(cat "$scratch/err")"
import json, re, sys
report = json.load(open(sys.argv[1]))
jobs = sum(1 for g in report["generators"] for form in ("sample", "full")
           if g["battery"][form]["same_as"] is None and g["battery"][form]["engines"]["streamtest"]["verdict"])
kept = open(sys.argv[2]).read().split()
lost = re.findall(r"^prngreport: a result not kept: .*/results/([^ /]*)\.json not written: .*No space left on device$",
                  open(sys.argv[3]).read(), re.M)
assert jobs == 5 and lost and len(set(lost)) == len(lost) == jobs - len(kept), (jobs, kept, lost)
assert not set(kept) & {name + ".json" for name in lost}, (kept, lost)
assert len(report["problems"]) == len(lost), report["problems"]
PY
else
    echo "results/ full: not tested, no mount namespace here (unshare -rm)"
fi
finish "lost output: ok"
