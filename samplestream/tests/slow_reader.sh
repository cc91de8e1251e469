#!/bin/bash
# A reader that leaves the pipe non-blocking and reads slowly gets every
# byte, the same as a file gets, and the stream ends with 0: a full pipe is
# waited out, not taken for a failure. So too in a pipe enlarged to 1 MiB,
# which the stream waits out by sleeping until half of it has drained, and
# whose reader's going ends such a sleep. There --count-read gives the bytes
# that the reader took, not what the pipe held when it went.
# Usage: slow_reader.sh RUNNER PROGRAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
command -v python3 >/dev/null || skip "python3 is not installed"

bytes=300001  # some four pipes full, not a whole number of blocks
stream "$scratch/file" tesk_nrandom --bytes "$bytes"
expect_status 0 "into a file"
# shellcheck disable=SC2086
python3 "$(dirname "$0")/slow_reader.py" "$scratch/pipe" $runner "$program" tesk_nrandom --bytes "$bytes" \
    2>"$scratch/pipe.err"
status=$?
expect_status 0 "into a non-blocking pipe"
[ -s "$scratch/pipe.err" ] && fail "standard error: $(head -c 300 "$scratch/pipe.err")"
[ "$(stat -c %s "$scratch/pipe")" = "$bytes" ] || fail "the reader got $(stat -c %s "$scratch/pipe") of $bytes bytes"
expect_same_file "$scratch/file" "$scratch/pipe"

big=$((3 * 1048576 + 1))  # three large pipes full, and a cut block
stream "$scratch/big-file" tesk_nrandom --bytes "$big"
# shellcheck disable=SC2086
python3 "$(dirname "$0")/slow_reader.py" --pipe-size 1048576 "$scratch/big-pipe" $runner "$program" tesk_nrandom \
    --bytes "$big" 2>"$scratch/big-pipe.err"
status=$?
expect_status 0 "into a non-blocking pipe of 1 MiB"
[ -s "$scratch/big-pipe.err" ] && fail "1 MiB pipe: standard error: $(head -c 300 "$scratch/big-pipe.err")"
expect_same_file "$scratch/big-file" "$scratch/big-pipe"

# shellcheck disable=SC2086
python3 "$(dirname "$0")/slow_reader.py" --pipe-size 1048576 --leave "$scratch/left" $runner "$program" \
    tesk_nrandom 2>"$scratch/left.err"
status=$?
expect_status 0 "a full pipe of 1 MiB left by its reader"
[ -s "$scratch/left.err" ] && fail "a full pipe left: standard error: $(head -c 300 "$scratch/left.err")"
taken=300001  # the pipe stays near full while the reader takes them
# A Windows pipe's writing end cannot be asked what it holds: there the
# count is the larger bound of --count.
if [ -z "$runner" ]; then
    # shellcheck disable=SC2086
    python3 "$(dirname "$0")/slow_reader.py" --pipe-size 1048576 --take "$taken" "$scratch/taken" $runner "$program" \
        tesk_nrandom --count-read 2>"$scratch/taken.err"
    status=$?
    expect_status 0 "a reader of 1 MiB pipe that took $taken bytes"
    [ "$(tr -d '\r' <"$scratch/taken.err")" = "samplestream: $taken bytes read" ] ||
        fail "a reader that took $taken bytes: standard error: $(head -c 300 "$scratch/taken.err")"
    cmp -s -n "$taken" "$scratch/taken" "$scratch/big-file" || fail "the reader that took $taken bytes got other bytes"
fi
finish
