#!/bin/bash
# One fault per call, named by the third argument, each checked against a
# plain run beside it.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
fault=$3

run_reference

dir=$scratch/fault
mkdir -p "$dir"
case $fault in
directory_in_the_way)
    mkdir "$dir/crtr.bin"
    run "$dir"
    expect_status 1
    expect_prompt_only "$dir"
    [ -d "$dir/crtr.bin" ] && [ -z "$(ls -A "$dir/crtr.bin")" ] || fail "crtr.bin is no longer an empty directory"
    expect_entries "$dir" "${sample_files[@]}"
    expect_reference_files "$dir" crtr.bin
    [ "$(wc -l <"$dir.err")" = 1 ] && grep -q "crtr.bin" "$dir.err" ||
        fail "standard error is not one line naming crtr.bin: $(cat "$dir.err")"
    ;;
file_size_limit)
    # 500 blocks of 1024 bytes: every write stops part way through its file.
    # Once with SIGXFSZ at its default, which would end the process, once
    # ignored as the issue's reproduction has it.
    for signal_setting in "" "trap '' XFSZ"; do
        rm -rf "$dir" && mkdir -p "$dir"
        for file in "${sample_files[@]}"; do
            echo "older $file" >"$dir/$file"
        done
        cp -r "$dir" "$scratch/older"
        (cd "$dir" && eval "$signal_setting" && ulimit -f 500 &&
            run_program </dev/null >"$dir.out" 2>"$dir.err")
        status=$?
        expect_status 1
        expect_prompt_only "$dir"
        expect_entries "$dir" "${sample_files[@]}"
        for file in "${sample_files[@]}"; do
            expect_same_file "$scratch/older/$file" "$dir/$file"
        done
        [ "$(grep -c "not written: cannot write" "$dir.err")" = 11 ] ||
            fail "standard error does not report eleven failed writes: $(cat "$dir.err")"
        rm -rf "$scratch/older"
    done
    ;;
output_closed)
    (cd "$dir" && run_program </dev/null >&- 2>"$dir.err")
    status=$?
    expect_status 0
    expect_entries "$dir" "${sample_files[@]}"
    expect_reference_files "$dir"
    [ -s "$dir.err" ] && fail "standard error: $(cat "$dir.err")"
    ;;
*)
    fail "no such fault: $fault"
    ;;
esac
finish
