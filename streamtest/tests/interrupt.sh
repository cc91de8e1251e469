#!/bin/bash
# An interrupt during a run: what was found so far, then exit 130.
# Usage: interrupt.sh RUNNER PROGRAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
out=$scratch/out

# A pipe that gives 2 MiB and then nothing: the run waits on it.
fifo=$scratch/fifo
mkfifo "$fifo"
(head -c 2097152 /dev/urandom; sleep 30) >"$fifo" &
writer=$!
stop_writer() { kill "$writer" 2>/dev/null; wait "$writer" 2>/dev/null; }
on_exit stop_writer
"$program" --to 1GiB <"$fifo" >"$out" 2>"$out.err" &
tester=$!
for _ in $(seq 100); do
    grep -q '^2^21 bytes' "$out" && break
    sleep 0.1
done
grep -q '^2^21 bytes' "$out" || fail "no second length: $(cat "$out" "$out.err")"
kill -INT "$tester"
wait "$tester"
status=$?
expect_status 130 "interrupted"
[ "$(tail -n 2 "$out" | cut -d: -f1 | tr '\n' '|')" = "interrupted after 2^21 bytes (2 MiB) of the stream|no failure to 2^21 bytes (2 MiB)|" ] ||
    fail "interrupted: $(cat "$out")"
finish
