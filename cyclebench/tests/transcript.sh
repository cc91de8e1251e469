#!/bin/bash
# With standard input at its end the dialogue runs through without a pause
# and ends with exit code 0; a file and a pipe receive exactly its bytes.
. "$(dirname "$0")/e2e_common.sh"

$runner "$program" </dev/null >"$work/file"
status=$?
[ $status -eq 0 ] || fail "exit code $status with output to a file"
check_transcript "$work/file" || { od -c "$work/file" | head -40 >&2; fail "transcript to a file"; }

$runner "$program" </dev/null | cat >"$work/pipe"
status=${PIPESTATUS[0]}
[ $status -eq 0 ] || fail "exit code $status with output to a pipe"
check_transcript "$work/pipe" || { od -c "$work/pipe" | head -40 >&2; fail "transcript through a pipe"; }

grep -q csp_rand "$work/file" && fail "csp_rand has a line"
echo "transcript: $(grep -c 'clock cycles' "$work/file") rows, byte for byte"
