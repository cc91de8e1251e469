#!/bin/bash
# Started niced, cyclebench keeps the inherited priority until it measures
# and is at nice 0 after each row. Lowering a nice value needs privilege:
# without it the script skips (exit 77).
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/check_transcript.sh"

if [ "$(id -u)" -ne 0 ] && [ "$(ulimit -e)" != unlimited ] && [ "$(ulimit -e)" -lt 20 ]; then
    skip "setting nice 0 from nice 5 needs root or RLIMIT_NICE of 20 or more"
fi

nice_of() {
    # Field 19 of /proc/PID/stat, counted after the command name's ')'.
    local stat
    stat=$(cat "/proc/$1/stat") || return 1
    stat=${stat##*) }
    set -- $stat
    echo "${17}"
}

# Waits until the output holds `count` copies of a text.
wait_for() {
    local text=$1 count=$2
    for _ in $(seq 600); do
        [ "$(grep -c -- "$text" "$scratch/out")" -ge "$count" ] && return 0
        kill -0 "$pid" 2>/dev/null || fatal "cyclebench ended early"
        sleep 0.05
    done
    fatal "no '$text' (#$count) after 30 s"
}

mkfifo "$scratch/in"
nice -n 5 "$program" <"$scratch/in" >"$scratch/out" &
pid=$!
exec 3>"$scratch/in"

wait_for "Press enter to begin" 1
[ "$(nice_of $pid)" = 5 ] || fail "nice $(nice_of $pid) at the begin prompt, expected the inherited 5"
for row in 1 2; do
    printf '\r\n' >&3
    wait_for "Press enter to continue" "$row"
    now=$(nice_of $pid)
    [ "$now" = 0 ] || fail "nice $now after row $row, expected 0"
done
exec 3>&-
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit code $status"
check_transcript "$scratch/out" || fail "transcript"
finish "priority: nice 5 at start, 0 after rows 1 and 2"
