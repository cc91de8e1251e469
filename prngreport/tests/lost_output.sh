#!/bin/bash
# What the report cannot hand over is an error that says why: a table or a
# help text that standard output does not take, a pipe it cannot make, a
# folder too small for its files (found before any work starts).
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
path=$here/../battery/tests/battery_stand_in:$here/fake_ent:/usr/bin:/bin
status=0
(ulimit -n 16 && PATH=$path exec $runner "$program" --epochs 1 --jobs 8 pd_rand) >"$scratch/out" 2>"$scratch/err" </dev/null ||
    status=$?
[ "$status" -eq 1 ] || fail "ulimit -n 16: exit status $status: $(cat "$scratch/err")"
# The table wraps its lines: read it as one text.
table=$(tr -s ' \n' '  ' <"$scratch/out")
grep -q 'Too many open files' <<<"$table" || fail "ulimit -n 16: no reason: $(cat "$scratch/out")"
! grep -Eq 'cannot start [^;]*: (;|$)' <<<"$table" || fail "ulimit -n 16: an empty reason: $(cat "$scratch/out")"
finish "lost output: ok"
