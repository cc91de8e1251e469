#!/bin/bash
# An output folder too small for the report's files is refused before any
# work starts, not found out after hours of it: here a 64 KiB tmpfs, made in
# a mount namespace of the test's own. Skipped (77) where no such namespace
# can be made.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/fake_ent:/usr/bin:/bin
mkdir "$scratch/small"
unshare -rm true 2>/dev/null || skip "no mount namespace can be made here (unshare -rm)"

status=0
PATH=$path unshare -rm bash -c 'mount -t tmpfs -o size=64k none "$1" && shift && exec "$@"' mount "$scratch/small" \
    $runner "$program" --battery none --epochs 1 --out "$scratch/small" tesk_nrandom \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "64 KiB folder: exit status $status: $(cat "$scratch/err")"
grep -Eqx "prngreport: cannot write to $scratch/small: no room for the report's [0-9]+ KiB: No space left on device" \
    "$scratch/err" || fail "64 KiB folder: $(cat "$scratch/err")"
[ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "64 KiB folder: work started: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "64 KiB folder: a table"

# A folder with room enough takes the same report whole.
status=0
PATH=$path unshare -rm bash -c 'mount -t tmpfs -o size=1m none "$1" && shift && exec "$@"' mount "$scratch/small" \
    $runner "$program" --battery none --epochs 1 --out "$scratch/small" tesk_nrandom \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
[ "$status" -eq 0 ] || fail "1 MiB folder: exit status $status: $(cat "$scratch/err")"
finish "small folder: ok"
