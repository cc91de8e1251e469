#!/bin/bash
# The Windows build gives the Linux build's report, byte for byte, on a
# stream both draw alike.
# Usage: windows_json.sh RUNNER PROGRAM WINDOWS_PROGRAM WINE_RUN
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
windows=$3
wine_run=$4
[ -x "$windows" ] || skip "no Windows build at $windows (configure and build the windows preset first)"
command -v wine >/dev/null || skip "no wine"

test_stream "$scratch/linux" tesk_nrandom --to 4MiB --keep-going --json
expect_status 0 "Linux"
runner=$wine_run program=$windows test_stream "$scratch/windows" tesk_nrandom --to 4MiB --keep-going --json
expect_status 0 "Windows"
# Byte for byte as written, line ends and all.
cmp -s "$scratch/linux.raw" "$scratch/windows.raw" ||
    fail "the two reports differ: $(diff "$scratch/linux.raw" "$scratch/windows.raw" | cat -A | head -n 10)"
[ "$(json_field "$scratch/linux" 'len(r["lengths"])')" = 3 ] || fail "not three lengths"
finish
