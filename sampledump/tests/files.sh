#!/bin/bash
# A plain run: the eleven files, their contents, the prompt, and a second run
# that gives the same files (but for csp_rand.bin) over older ones.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"

first=$scratch/first
mkdir -p "$first"
head -c 2000000 /dev/zero | tr '\0' '\377' >"$first/tesk_nr.bin"
run "$first"
expect_status 0
expect_prompt_only "$first"
[ -s "$first.err" ] && fail "standard error: $(cat "$first.err")"
expect_entries "$first" "${sample_files[@]}"
for file in "${sample_files[@]}"; do
    size=$(stat -c %s "$first/$file")
    [ "$size" = 1000000 ] || fail "$file has $size bytes"
done

first_bytes() {
    od -An -tx1 -N"$2" "$first/$1" | tr -d ' \n'
}
[ "$(first_bytes fixed_nr.bin 1)" = 2f ] || fail "fixed_nr.bin starts with $(first_bytes fixed_nr.bin 1), expected 2f (47)"
[ "$(first_bytes pd_rand.bin 4)" = 00180080 ] || fail "pd_rand.bin starts with $(first_bytes pd_rand.bin 4)"
[ "$(first_bytes tesk_nro.bin 1)" = 62 ] || fail "tesk_nro.bin starts with $(first_bytes tesk_nro.bin 1), expected 62 (98)"

# original_nrandom falls into a cycle of 343,896 calls: bytes 388,246 to
# 656,103 repeat 343,896 bytes on, and the byte before them does not.
byte_at() {
    od -An -tu1 -j"$1" -N1 "$first/nrandom.bin" | tr -d ' '
}
cmp -s <(tail -c +388247 "$first/nrandom.bin" | head -c 267858) \
       <(tail -c +732143 "$first/nrandom.bin" | head -c 267858) ||
    fail "nrandom.bin bytes 388,246 to 656,103 do not repeat 343,896 bytes on"
[ "$(byte_at 388245)" != "$(byte_at 732141)" ] || fail "nrandom.bin bytes 388,245 and 732,141 are equal"

# The second run has a line on standard input and older files of every name.
second=$scratch/second
mkdir -p "$second"
for file in "${sample_files[@]}"; do
    head -c 1500000 /dev/urandom >"$second/$file"
done
(cd "$second" && printf 'x\r\n' | run_program >"$second.out" 2>"$second.err")
status=$?
expect_status 0
expect_prompt_only "$second"
expect_entries "$second" "${sample_files[@]}"
for file in "${sample_files[@]}"; do
    [ "$file" = csp_rand.bin ] && continue
    expect_same_file "$first/$file" "$second/$file"
done
[ "$(stat -c %s "$second/csp_rand.bin")" = 1000000 ] || fail "second csp_rand.bin is not 1,000,000 bytes"
cmp -s "$first/csp_rand.bin" "$second/csp_rand.bin" && fail "csp_rand.bin is the same in both runs"
finish
