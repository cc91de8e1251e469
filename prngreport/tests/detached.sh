#!/bin/bash
# A stream whose command leaves a process out of its group (setsid): what
# it started ends with each job that ran it, in a one-command run, in a
# plan's job and in a run ended by a signal.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin
tag=detached-$$-$RANDOM
stream='d=setsid sleep 4242 & cat /dev/urandom'
engines=(--epochs 1 --to 1MiB --practrand "$here/../engines/tests/rng_test_stand_in")

# The tagged sleeps still running: what a job left behind.
sleeps_left() {
    local pid
    for pid in $(processes_tagged "$tag"); do
        { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q '^sleep 4242 ' && echo "$pid"
    done
    return 0
}
end_left() {
    local pid
    for pid in $(sleeps_left); do kill -KILL "$pid" 2>/dev/null || true; done
}
on_exit end_left
check_none_left() {
    local left
    left=$(sleeps_left)
    [ -z "$left" ] || fail "$1: left running: $left"
    end_left
}

PRNGREPORT_TEST_TAG=$tag run_report --battery brief "${engines[@]}" --stream "$stream" --out "$scratch/run"
[ "$status" -eq 0 ] || fail "one-command run: exit status $status: $(cat "$scratch/err")"
check_none_left "one-command run"

PRNGREPORT_TEST_TAG=$tag run_report --battery brief "${engines[@]}" --stream "$stream" --plan "$scratch/plan"
[ "$status" -eq 0 ] || fail "--plan: exit status $status: $(cat "$scratch/err")"
for key in d.stream.streamtest.1048576 d.stream.practrand.1048576 d.stream.d0; do
    grep -q -- "-- $key\$" "$scratch/plan/jobs.txt" || fail "no job $key in $(cat "$scratch/plan/jobs.txt")"
    PATH=$path PRNGREPORT_TEST_TAG=$tag bash -c "$(grep -- "-- $key\$" "$scratch/plan/jobs.txt")" >/dev/null 2>"$scratch/err" ||
        fail "job $key: $(cat "$scratch/err")"
    check_none_left "job $key"
done

# Ended by a signal while its battery hangs.
PATH=$path BATTERY_STAND_IN=hang PRNGREPORT_TEST_TAG=$tag setsid $runner "$program" --battery brief --jobs 2 "${engines[@]}" \
    --stream "$stream" --out "$scratch/ended" >/dev/null 2>"$scratch/err" </dev/null &
report=$!
for ((tries = 0; tries < 200; ++tries)); do
    [ -n "$(sleeps_left)" ] && break
    sleep 0.1
done
[ -n "$(sleeps_left)" ] || fail "ended by a signal: no stream ran: $(cat "$scratch/err")"
kill -TERM "$report"
status=0
wait "$report" || status=$?
[ "$status" -eq 143 ] || fail "ended by a signal: exit status $status"
check_none_left "ended by a signal"
finish "detached: ok"
