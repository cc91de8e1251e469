#!/bin/bash
# Writes that fail change nothing: closed standard output, a full device and
# a reader that has gone all end with exit code 0.
source "$(dirname "$0")/../../scripts/e2e.sh"

run_program </dev/null >&-
[ $status -eq 0 ] || fail "exit code $status with standard output closed"

run_program </dev/null >/dev/full
[ $status -eq 0 ] || fail "exit code $status with standard output on a full device"

run_program </dev/null | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
[ $status -eq 0 ] || fail "exit code $status with a reader that stops early"
finish "lost output: exit code 0 each time"
