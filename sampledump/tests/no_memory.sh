#!/bin/bash
# Without its buffer the program says so, touches no file and ends with 1
# after the prompt.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"

dir=$scratch/run
mkdir -p "$dir"
echo "an earlier sample" >"$dir/nrandom.bin"
cp "$dir/nrandom.bin" "$scratch/earlier"
run "$dir"
expect_status 1
expect_prompt_only "$dir"
expect_entries "$dir" nrandom.bin
expect_same_file "$scratch/earlier" "$dir/nrandom.bin"
[ "$(wc -l <"$dir.err")" = 1 ] && grep -q "sample buffer" "$dir.err" ||
    fail "standard error is not the one buffer line: $(cat "$dir.err")"
finish
