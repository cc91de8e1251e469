#!/bin/bash
# A folder holds one run of the report at a time, and only a folder of the
# report's own: one of the user's files is refused before anything is
# written to it; a second run into a folder in use is refused, naming the
# first; a run killed leaves no lock behind.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin
tag=one-run-$$-$RANDOM
quick=(--battery none --epochs 1 --to 1MiB --practrand none)

# A folder of the user's own, for --out and --plan alike: nothing in it
# changes, nothing is added.
mine=$scratch/mine
mkdir "$mine"
echo '<p>my page</p>' >"$mine/index.html"
echo '{"mine": true}' >"$mine/report.json"
echo 'make all' >"$mine/jobs.txt"
before=$(cd "$mine" && ls -A && cat index.html report.json jobs.txt)
for option in --out --plan; do
    run_report "${quick[@]}" "$option" "$mine" pd_rand
    [ "$status" -eq 1 ] || fail "$option into a folder of the user's: exit status $status"
    grep -Eqx "prngreport: $mine holds files and no plan of prngreport's \((index\.html|report\.json|jobs\.txt), no plan\.json\): give a new or an empty folder, or one that prngreport made" \
        "$scratch/err" || fail "$option into a folder of the user's: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "$option into a folder of the user's: a table"
    [ "$(cd "$mine" && ls -A && cat index.html report.json jobs.txt)" = "$before" ] ||
        fail "$option into a folder of the user's: it changed: $(ls -A "$mine")"
done

# An empty folder is taken, and again once it is the report's own.
mkdir "$scratch/empty"
for run in first again; do
    run_report "${quick[@]}" --out "$scratch/empty" pd_rand
    [ "$status" -eq 0 ] || fail "an empty folder, $run: exit status $status: $(cat "$scratch/err")"
done

# A run holds its folder while the battery hangs; a second run into it, of
# another plan, is refused and changes nothing.
busy=$scratch/busy
PATH=$path BATTERY_STAND_IN=hang PRNGREPORT_TEST_TAG=$tag setsid $runner "$program" --epochs 1 --jobs 2 \
    --practrand none --to 1MiB --out "$busy" pd_rand >"$scratch/first.out" 2>"$scratch/first.err" </dev/null &
first=$!
stop_first() {
    kill -KILL "$first" 2>/dev/null || true
    wait "$first" 2>/dev/null || true
}
on_exit stop_first
for ((tries = 0; tries < 200; ++tries)); do
    for pid in $(processes_tagged "$tag"); do
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^sleep 987654' && break 2
    done
    sleep 0.1
done
[ "$tries" -lt 200 ] || fatal "the first run's battery never started: $(cat "$scratch/first.err")"
plan_before=$(cat "$busy/plan.json")
run_report "${quick[@]}" --out "$busy" tesk_nrandom
[ "$status" -eq 1 ] || fail "a second run at once: exit status $status: $(cat "$scratch/err")"
grep -Eqx "prngreport: $busy is in use by another run, pid $first \(.*prngreport --epochs 1 --jobs 2 --practrand none --to 1MiB --out $busy pd_rand\): a folder holds one run at a time" \
    "$scratch/err" || fail "a second run at once: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] && [ "$(cat "$busy/plan.json")" = "$plan_before" ] ||
    fail "a second run at once: work was done"
run_report --collect "$busy"
[ "$status" -eq 1 ] && grep -q "^prngreport: $busy is in use by another run, pid $first " "$scratch/err" ||
    fail "a collect at once: exit status $status: $(cat "$scratch/err")"

# Killed, the first run leaves no lock: the same command resumes.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
for ((tries = 0; tries < 200; ++tries)); do
    [ -z "$(processes_tagged "$tag")" ] && break
    sleep 0.1
done
run_report --epochs 1 --jobs 2 --practrand none --to 1MiB --out "$busy" pd_rand
[ "$status" -eq 0 ] || fail "after a kill: exit status $status: $(cat "$scratch/err")"
finish "one run a folder: ok"
