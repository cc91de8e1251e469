#!/bin/bash
# An ordinary user under `ulimit -u 20`: threads and children that cannot be
# started are errors of the rows they concern, the rest is reported, the
# exit status is 1 and nothing is left running. As root the limit does not
# hold, so the report runs as nobody; skipped (77) where that cannot be done.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin
tag=limit-$$-$RANDOM
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod 777 "$scratch"
    "${as_user[@]}" test -x "$program" 2>/dev/null || skip "nobody cannot run $program here"
fi

status=0
PATH=$path PRNGREPORT_TEST_TAG=$tag "${as_user[@]}" bash -c 'ulimit -u 20 && exec "$@"' limit \
    $runner "$program" --detail --epochs 1 --jobs 15 tesk_nrandom pd_rand csp_rand \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1: $(tail -3 "$scratch/err")"
! grep -q 'terminate called' "$scratch/err" || fail "an uncaught exception: $(cat "$scratch/err")"
[ "$(row_names | tr '\n' ' ')" = "tesk_nrandom pd_rand csp_rand " ] ||
    fail "the table: $(cat "$scratch/out")"
# The table wraps its lines: read it as one text.
tr -s ' \n' '  ' <"$scratch/out" | grep -q 'Resource temporarily unavailable' ||
    fail "no reason in the table: $(cat "$scratch/out")"
sleep 0.5
left=$(processes_tagged "$tag")
[ -z "$left" ] || fail "left running: $left"
finish "process limit: ok"
