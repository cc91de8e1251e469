#!/bin/bash
# An earlier file that another process holds open (shared for reading and
# writing, not for deletion) while the run replaces it: a holder that lets
# go within a moment costs the run nothing; one that keeps it gets the file
# reported as not written, left as it was, and the rest written whole.
# Usage: held.sh RUNNER PROGRAM PROBE, the probe being win32/hold_probe.cpp.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
probe=$3

run_reference
echo "an earlier nrandom.bin" >"$scratch/earlier"
for mode in release keep; do
    dir=$scratch/$mode
    mkdir -p "$dir"
    cp "$scratch/earlier" "$dir/nrandom.bin"
    (cd "$dir" && $runner "$probe" "Z:${program//\//\\}" nrandom.bin "$mode" </dev/null >"$dir.out" 2>"$dir.err")
    status=$?
    expect_prompt_only "$dir"
    expect_entries "$dir" "${sample_files[@]}"
    expect_reference_files "$dir" nrandom.bin
    if [ "$mode" = release ]; then
        expect_status 0 "$mode"
        [ -s "$dir.err" ] && fail "$mode: standard error: $(cat "$dir.err")"
        expect_same_file "$reference/nrandom.bin" "$dir/nrandom.bin"
    else
        expect_status 1 "$mode"
        [ "$(tr -d '\r' <"$dir.err")" = "sampledump: nrandom.bin not written: cannot replace: Access denied (error 5)" ] ||
            fail "$mode: standard error: $(cat "$dir.err")"
        expect_same_file "$scratch/earlier" "$dir/nrandom.bin"
    fi
done
finish
