#!/bin/bash
# Ctrl+C (SIGINT), SIGTERM and SIGHUP during a run end it alike: the lengths
# done, then that it was interrupted, in the lines and in the JSON, and exit
# 128 + the signal's number.
# Usage: interrupt.sh RUNNER PROGRAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
out=$scratch/out
fifo=$scratch/fifo
mkfifo "$fifo"
writer=
tester=
stop_children() {
    for pid in $writer $tester; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
on_exit stop_children

for signal in INT TERM HUP; do
    for form in lines json; do
        # A pipe that gives 2 MiB and then nothing: the run waits on it.
        (head -c 2097152 /dev/urandom; exec sleep 30) >"$fifo" &
        writer=$!
        arguments=(--to 1GiB)
        [ "$form" = json ] && arguments+=(--json)
        "$program" "${arguments[@]}" <"$fifo" >"$out" 2>"$out.err" &
        tester=$!
        # The lines: both lengths of the 2 MiB tested. The JSON shows none
        # until the end: the stream all written, its reader waiting.
        for _ in $(seq 100); do
            if [ "$form" = lines ]; then
                grep -q '^2^21 bytes' "$out" && break
            else
                grep -q '^sleep' "/proc/$writer/cmdline" 2>/dev/null && break
            fi
            sleep 0.1
        done
        kill -"$signal" "$tester"
        status=0
        wait "$tester" || status=$?
        tester=
        case $signal in INT) expected=130 ;; TERM) expected=143 ;; HUP) expected=129 ;; esac
        expect_status "$expected" "$signal, $form"
        if [ "$form" = lines ]; then
            [ "$(tail -n 2 "$out" | cut -d: -f1 | tr '\n' '|')" = "interrupted after 2^21 bytes (2 MiB) of the stream|no failure to 2^21 bytes (2 MiB)|" ] ||
                fail "$signal, lines: $(cat "$out")"
        else
            python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
assert report["interrupted"] is True and report["ended_early"] is False, report
lengths = [l["bytes"] for l in report["lengths"]]
assert lengths == [2**20, 2**21][:len(lengths)] and report["tested_to"] == (lengths or [0])[-1], report
' "$out" || fail "$signal, json: $(head -c 300 "$out")"
        fi
        kill "$writer" 2>/dev/null
        wait "$writer" 2>/dev/null
        writer=
    done
done
finish
