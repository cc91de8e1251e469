#!/bin/bash
# Who may write decides, as it would for opening a file for writing: one
# case per call, named by the third argument, each checked against a plain
# run beside it. Natively, a case for an ordinary user runs as "nobody" when
# the tests run as root; under Wine every case runs as the tests do, since
# Windows forbids a read-only file to everyone. A case that cannot be set
# up here ends with 77, a skip.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
case_name=$3

as_user=()
owner=()
# From here on the runs are an ordinary user's, in directories of their own.
become_ordinary_user() {
    [ -n "$runner" ] && skip "Wine runs in a prefix of the user who made it"
    [ "$(id -u)" != 0 ] && return
    local uid gid
    uid=$(id -u nobody 2>/dev/null) && gid=$(id -g nobody) || skip "there is no user nobody"
    if setpriv --reuid="$uid" --regid="$gid" --clear-groups true 2>/dev/null; then
        as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
    elif runuser -u nobody -- true 2>/dev/null; then
        as_user=(runuser -u nobody --)
    else
        skip "neither setpriv nor runuser can run a program as nobody"
    fi
    owner=(chown "$uid:$gid")
    chmod 0711 "$scratch"
    "${as_user[@]}" test -x "$program" || skip "nobody cannot reach $program"
}

give_to_user() {
    [ ${#owner[@]} = 0 ] || "${owner[@]}" "$@"
}

run_as_user() {
    local dir=$1
    (cd "$dir" && "${as_user[@]}" $runner "$program" </dev/null >"$dir.out" 2>"$dir.err")
    status=$?
}

run_reference

# An earlier crtrasm.bin that its owner may read but not write.
make_read_only_sample() {
    local dir=$1
    echo "an earlier crtrasm.bin" >"$dir/crtrasm.bin"
    give_to_user "$dir/crtrasm.bin"
    chmod 0444 "$dir/crtrasm.bin"
    cp -p "$dir/crtrasm.bin" "$scratch/earlier"
}

# The run left crtrasm.bin as it was, said so in one line and wrote the rest.
expect_refused() {
    local dir=$1
    expect_status 1
    expect_prompt_only "$dir"
    expect_entries "$dir" "${sample_files[@]}"
    expect_same_file "$scratch/earlier" "$dir/crtrasm.bin"
    [ "$(stat -c '%U %a' "$dir/crtrasm.bin")" = "$(stat -c '%U %a' "$scratch/earlier")" ] ||
        fail "crtrasm.bin is now $(stat -c '%U %a' "$dir/crtrasm.bin"), was $(stat -c '%U %a' "$scratch/earlier")"
    expect_reference_files "$dir" crtrasm.bin
    [ "$(wc -l <"$dir.err")" = 1 ] && grep -q "crtrasm.bin not written: cannot replace a file that may not be written" "$dir.err" ||
        fail "standard error is not one line refusing crtrasm.bin: $(cat "$dir.err")"
}

expect_all_written() {
    local dir=$1
    expect_status 0
    expect_prompt_only "$dir"
    [ -s "$dir.err" ] && fail "standard error: $(cat "$dir.err")"
    expect_entries "$dir" "${sample_files[@]}"
    expect_reference_files "$dir"
}

dir=$scratch/case
mkdir -p "$dir"
case $case_name in
read_only_file)
    [ -z "$runner" ] && become_ordinary_user
    give_to_user "$dir"
    make_read_only_sample "$dir"
    run_as_user "$dir"
    expect_refused "$dir"
    ;;
read_only_attribute)
    [ -n "$runner" ] || skip "the read-only attribute is Windows'"
    echo "an earlier crtrasm.bin" >"$dir/crtrasm.bin"
    (cd "$dir" && $runner cmd /c attrib +r crtrasm.bin >/dev/null 2>&1)
    cp -p "$dir/crtrasm.bin" "$scratch/earlier"
    run "$dir"
    expect_refused "$dir"
    ;;
read_only_file_by_root)
    # Root may write any file, so root's run replaces it.
    [ -z "$runner" ] || skip "Windows lets no one write a read-only file"
    [ "$(id -u)" = 0 ] || skip "the tests do not run as root"
    make_read_only_sample "$dir"
    run "$dir"
    expect_all_written "$dir"
    ;;
unreadable_directory)
    # Written but not read: the files go in, the directory cannot be synced.
    become_ordinary_user
    give_to_user "$dir"
    chmod 0333 "$dir"
    run_as_user "$dir"
    chmod 0755 "$dir"
    expect_all_written "$dir"
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
finish
