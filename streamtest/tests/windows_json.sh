#!/bin/bash
# The Windows build gives the Linux build's report, byte for byte, on a
# stream both draw alike: in bytes, and in 64-bit words (whose arithmetic
# the 32-bit build does in pairs of registers).
# Usage: windows_json.sh RUNNER PROGRAM WINDOWS_PROGRAM WINE_RUN
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
windows=$3
wine_run=$4
[ -x "$windows" ] || skip "no Windows build at $windows (configure and build the windows preset first)"
command -v wine >/dev/null || skip "no wine"

for case in "tesk_nrandom --to 4MiB" "pd_rand --word 64 --to 4MiB"; do
    test_stream "$scratch/linux" $case --keep-going --json
    expect_status 0 "Linux, $case"
    runner=$wine_run program=$windows test_stream "$scratch/windows" $case --keep-going --json
    expect_status 0 "Windows, $case"
    # Byte for byte as written, line ends and all.
    cmp -s "$scratch/linux.raw" "$scratch/windows.raw" ||
        fail "$case: the two reports differ: $(diff "$scratch/linux.raw" "$scratch/windows.raw" | cat -A | head -n 10)"
    [ "$(json_field "$scratch/linux" 'len(r["lengths"])')" = 3 ] || fail "$case: not three lengths"
done
finish
