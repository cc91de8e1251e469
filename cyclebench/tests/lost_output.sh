#!/bin/bash
# Writes that fail change nothing: closed standard output, a full device and
# a reader that has gone all end with exit code 0.
. "$(dirname "$0")/e2e_common.sh"

$runner "$program" </dev/null >&-
status=$?
[ $status -eq 0 ] || fail "exit code $status with standard output closed"

$runner "$program" </dev/null >/dev/full
status=$?
[ $status -eq 0 ] || fail "exit code $status with standard output on a full device"

$runner "$program" </dev/null | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
[ $status -eq 0 ] || fail "exit code $status with a reader that stops early"
echo "lost output: exit code 0 each time"
