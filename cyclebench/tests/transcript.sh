#!/bin/bash
# With standard input at its end the dialogue runs through without a pause
# and ends with exit code 0; a file and a pipe receive exactly its bytes.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/check_transcript.sh"

run_program </dev/null >"$scratch/file"
[ $status -eq 0 ] || fail "exit code $status with output to a file"
check_transcript "$scratch/file" || { od -c "$scratch/file" | head -40 >&2; fail "transcript to a file"; }

run_program </dev/null | cat >"$scratch/pipe"
status=${PIPESTATUS[0]}
[ $status -eq 0 ] || fail "exit code $status with output to a pipe"
check_transcript "$scratch/pipe" || { od -c "$scratch/pipe" | head -40 >&2; fail "transcript through a pipe"; }

grep -q csp_rand "$scratch/file" && fail "csp_rand has a line"
finish "transcript: $(grep -c 'clock cycles' "$scratch/file") rows, byte for byte"
