#!/bin/bash
# The report asked to end during its battery (SIGTERM, SIGINT, SIGHUP) ends
# every child it started and exits with 128 + the signal's number, leaving
# no file under a report name; killed outright (SIGKILL), its children end
# with it all the same.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
tag=signals-$$-$RANDOM
# Every battery test hangs until it is ended.
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin


# True once a battery test of this script's report runs: a tagged sleep.
battery_running() {
    local pid
    for pid in $(processes_tagged "$tag"); do
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^sleep 987654' && return 0
    done
    return 1
}

# Waits up to 20 s for `want` (some or none) of the tagged processes.
wait_for() {
    local want=$1 tries
    for ((tries = 0; tries < 200; ++tries)); do
        case $want in
        some) battery_running && return 0 ;;
        none) [ -z "$(processes_tagged "$tag")" ] && return 0 ;;
        esac
        sleep 0.1
    done
    return 1
}

for signal in TERM INT HUP KILL; do
    out=$scratch/out-$signal
    PATH=$path BATTERY_STAND_IN=hang PRNGREPORT_TEST_TAG=$tag setsid $runner "$program" --epochs 1 --jobs 4 \
        --out "$out" tesk_nrandom pd_rand >"$scratch/table" 2>"$scratch/err" </dev/null &
    report=$!
    wait_for some || fail "$signal: the battery never started: $(cat "$scratch/err")"
    kill -s "$signal" "$report"
    status=0
    { wait "$report"; } 2>/dev/null || status=$?
    case $signal in
    TERM) expected=143 ;; INT) expected=130 ;; HUP) expected=129 ;; KILL) expected=137 ;;
    esac
    [ "$status" -eq "$expected" ] || fail "$signal: exit status $status, expected $expected"
    wait_for none || fail "$signal: children left running: $(processes_tagged "$tag")"
    # Only the plan and the results of the tests that ended are kept, each
    # whole; no report file.
    left=$(ls -A "$out" | grep -vx -e plan.json -e results || true)
    [ -z "$left" ] || fail "$signal: files left in the output folder: $left"
    ! ls -A "$out/results" 2>/dev/null | grep -q '\.tmp' || fail "$signal: a partial result: $(ls -A "$out/results")"
done
finish "signals: ok"
