#!/bin/bash
# A built-in drawn in this process is the stream samplestream writes: the
# same report, but for the stream's name, as samplestream's bytes read from
# standard input with the same word width.
# Usage: same_bytes.sh RUNNER PROGRAM SAMPLESTREAM
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
samplestream=$3
out=$scratch/out

for case in "pd_rand sample 32" "tesk_nrandom_opt full 8" "crt_rand_asm_opt r256 8" "pd_rand_base_mul sample 8"; do
    read -r name form word <<<"$case"
    test_stream "$out.own" "$name" --form "$form" --to 2MiB --keep-going --json
    $runner "$samplestream" "$name" --form "$form" --bytes 2097152 >"$scratch/bytes" </dev/null ||
        fail "$case: samplestream failed"
    input=$scratch/bytes test_stream "$out.piped" --word "$word" --to 2MiB --keep-going --json
    [ "$(json_field "$out.own" 'r["word"]')" = "$word" ] || fail "$case: word $(json_field "$out.own" 'r["word"]')"
    diff <(grep -v '"stream"' "$out.own") <(grep -v '"stream"' "$out.piped") >/dev/null ||
        fail "$case: not samplestream's stream"
done
finish
