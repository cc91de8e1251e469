#!/bin/bash
# Runs killed at random points leave nothing partial or wrong under a sample
# file's name: each file there is the plain run's (csp_rand.bin a whole
# 1,000,000 bytes) or the earlier one it replaces. Every other run starts
# over earlier files, so that replacing is killed as well as creating. Beside
# them a killed run leaves no stray file, but for the temporaries that the
# file system cannot spare (below); the next run in the same directory
# removes those, and nothing else, and leaves every file whole.
# Usage: kills.sh RUNNER PROGRAM [KILLS [WITHOUT_TMPFILE]]: KILLS is the
# number of kills (48); WITHOUT_TMPFILE makes the runs on a file system
# without unnamed files: "bindfs" for a FUSE mount of bindfs, made here,
# else the stand-in to preload into every run.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
kills=${3:-48}
without_tmpfile=${4-}
launch=($runner)
runs=$scratch

unmount() {
    umount "$runs" 2>/dev/null || fusermount3 -u "$runs" 2>/dev/null || fusermount -u "$runs"
}
if [ "$without_tmpfile" = bindfs ]; then
    command -v bindfs >/dev/null || skip "bindfs is not installed (Debian package bindfs)"
    command -v python3 >/dev/null || skip "python3 is not installed"
    mkdir "$scratch/backing" "$scratch/mount"
    bindfs "$scratch/backing" "$scratch/mount" 2>"$scratch/bindfs.err" ||
        skip "bindfs cannot mount here (FUSE needs /dev/fuse and the right to mount): $(cat "$scratch/bindfs.err")"
    runs=$scratch/mount
    on_exit unmount
    python3 -c 'import os, sys; os.open(sys.argv[1], os.O_TMPFILE | os.O_WRONLY, 0o600)' "$runs" 2>/dev/null &&
        skip "this bindfs mount has unnamed files"
elif [ -n "$without_tmpfile" ]; then
    launch=(env "LD_PRELOAD=$without_tmpfile")
fi

now_us() {
    echo $((10#${EPOCHREALTIME/./}))
}

# The plain run, then a second one timed: when its first entry appears and
# when it ends, so that the kills fall over the part of a run that writes.
# (Under Wine the first run also starts the server, which the later ones find.)
run_reference
expect_entries "$reference" "${sample_files[@]}"
timed=$runs/timed
mkdir -p "$timed"
started=$(now_us)
(cd "$timed" && exec "${launch[@]}" "$program" </dev/null >/dev/null 2>&1) &
pid=$!
first_entry=
while kill -0 "$pid" 2>/dev/null; do
    [ -z "$first_entry" ] && [ -n "$(ls -A "$timed")" ] && first_entry=$(($(now_us) - started))
    sleep 0.002
done
wait "$pid"
status=$?
run_time=$(($(now_us) - started))
expect_status 0
[ -n "$first_entry" ] || first_entry=0
earliest=$((first_entry / 2))
((run_time > earliest)) || earliest=0

earlier=$scratch/earlier
mkdir -p "$earlier"
for file in "${sample_files[@]}"; do
    head -c 1500000 /dev/urandom >"$earlier/$file"
done

# Four runs at a time, each in its own session, so that the kill takes the
# whole process tree (under Wine, the program and whatever it started).
# The shell's own notes of killed jobs are not for the log.
exec 3>&2 2>/dev/null
for ((i = 0; i < kills; i++)); do
    dir=$runs/kill$i
    mkdir -p "$dir" 2>&3
    ((i % 2)) && cp "$earlier"/* "$dir" 2>&3
    delay=$((earliest + (RANDOM * 32768 + RANDOM) % (run_time - earliest)))
    (cd "$dir" && exec setsid "${launch[@]}" "$program" </dev/null >/dev/null 2>&1) &
    pid=$!
    (sleep "$((delay / 1000000)).$(printf %06d $((delay % 1000000)))" && kill -KILL -- "-$pid" 2>/dev/null) &
    ((i % 4 == 3)) && wait
done
wait
exec 2>&3 3>&-

# Under Wine the server closes a killed process's files a moment after it
# is gone.
strays() {
    find "$runs" -mindepth 2 -maxdepth 2 -path "$runs/kill*" -printf '%f\n' |
        grep -vxF "$(printf '%s\n' "${sample_files[@]}")"
}
if [ -n "$runner" ]; then
    for ((wait_round = 0; wait_round < 30; wait_round++)); do
        [ -z "$(strays)" ] && break
        sleep 0.1
    done
fi

# new_or_earlier KILL FILE: the file is the plain run's (csp_rand.bin whole)
# or the earlier one; $new tells which.
new_or_earlier() {
    local i=$1 file=$2 path=$runs/kill$1/$2
    new=1
    if ((i % 2)) && cmp -s "$earlier/$file" "$path"; then
        new=0
    elif [ "$file" = csp_rand.bin ]; then
        [ "$(stat -c %s "$path")" = 1000000 ] || fail "kill$i/$file is neither earlier nor 1,000,000 bytes"
    else
        cmp -s "$reference/$file" "$path" || fail "kill$i/$file is neither the earlier nor the plain run's file"
    fi
}

# A temporary's name: a sample file's, the process id and an attempt.
temporary_of() {
    [[ $1 =~ ^(.+)\.[0-9]+-[0-9]+\.tmp$ ]] && [[ " ${sample_files[*]} " == *" ${BASH_REMATCH[1]} "* ]] &&
        temporary_for=${BASH_REMATCH[1]}
}

# whole_new KILL ENTRY FILE: ENTRY holds the plain run's FILE (csp_rand.bin
# whole).
whole_new() {
    local path=$runs/kill$1/$2
    if [ "$3" = csp_rand.bin ]; then
        [ "$(stat -c %s "$path")" = 1000000 ]
    else
        cmp -s "$reference/$3" "$path"
    fi
}

# Linux has no call that puts an unnamed file over an existing name: over
# an earlier file the new one is first linked under a name of its own, then
# renamed. A kill between the two calls (some 40 µs) leaves the whole new
# file under that name beside the earlier one; that, and nothing else, may
# stay beside the sample files, and only there.
renaming_cut_short() {
    local i=$1 entry=$2
    [ -z "$runner" ] && [ -z "$without_tmpfile" ] && ((i % 2)) && temporary_of "$entry" || return 1
    cmp -s "$earlier/$temporary_for" "$runs/kill$i/$temporary_for" && whole_new "$i" "$entry" "$temporary_for"
}

# Without unnamed files the new file has its temporary name from the start,
# and a kill at any point of its write leaves it, whole or in part.
named_from_the_start() {
    [ -n "$without_tmpfile" ] && temporary_of "$2" || return 1
    whole_new "$1" "$2" "$temporary_for" || partial=$((partial + 1))
}

# The tally shows where the kills fell.
before_any=0 part_way=0 after_all=0 cut_short=0 left=0 partial=0
for ((i = 0; i < kills; i++)); do
    dir=$runs/kill$i
    new_files=0
    for entry in $(ls -A "$dir"); do
        if [[ " ${sample_files[*]} " == *" $entry "* ]]; then
            new_or_earlier "$i" "$entry"
            new_files=$((new_files + new))
        elif renaming_cut_short "$i" "$entry"; then
            cut_short=$((cut_short + 1))
        elif named_from_the_start "$i" "$entry"; then
            left=$((left + 1))
        else
            fail "stray file kill$i/$entry ($(stat -c %s "$dir/$entry") bytes)"
        fi
    done
    if [ "$new_files" = 0 ]; then
        before_any=$((before_any + 1))
    elif [ "$new_files" = "${#sample_files[@]}" ]; then
        after_all=$((after_all + 1))
    else
        part_way=$((part_way + 1))
    fi
done
echo "$kills kills over a run of $((run_time / 1000)) ms (first entry at $((first_entry / 1000)) ms):" \
     "$before_any before the first new file, $part_way part way, $after_all after the last;" \
     "$cut_short between naming a new file and renaming it over the earlier one"
[ "$part_way" -ge $((kills / 4)) ] || fail "only $part_way of $kills kills fell while files were written"
if [ -n "$without_tmpfile" ]; then
    echo "without unnamed files: $left temporaries left, $partial of them partial"
else
    # Two calls in a run are hit about once in a thousand kills; a temporary
    # named for the whole write is hit in every third.
    [ "$cut_short" -le $((kills / 16)) ] || fail "$cut_short of $kills kills left a new file under its temporary name"
fi

# The next run in each directory, on the same file system. Each directory
# also holds entries that must stay: a temporary of a live process (this
# shell), names of other patterns, one beside a file that no run writes,
# and a directory. Natively it holds a temporary of a process that is gone
# as well, which must go as those of the killed runs do (on Windows the
# system deletes a temporary on close, and a run removes none).
(exit 0) &
gone=$!
wait "$gone"
kill -0 "$gone" 2>/dev/null && fatal "process $gone is still running"
stale=()
[ -z "$runner" ] && stale=("tesk_nr.bin.$gone-7.tmp")
kept=("nrandom.bin.$$-0.tmp" "nrandom.bin.$gone-0.tmp~" "nrandom.bin.$gone.tmp" "nrandom.bin.+$gone-0.tmp"
      "nrandom.bin.0$gone-0.tmp" "nrandom.bin.$gone-0x1.tmp" "notes.bin.$gone-0.tmp")
kept_directory="fixed_nr.bin.$gone-1.tmp"
for ((i = 0; i < kills; i++)); do
    dir=$runs/kill$i
    for entry in "${stale[@]}" "${kept[@]}"; do
        echo "$entry" >"$dir/$entry"
    done
    mkdir "$dir/$kept_directory" && echo inside >"$dir/$kept_directory/inside"
    (cd "$dir" && "${launch[@]}" "$program" </dev/null >"$dir.out" 2>"$dir.err"; echo $? >"$dir.status") &
    ((i % 4 == 3)) && wait
done
wait
left_after=0
for ((i = 0; i < kills; i++)); do
    dir=$runs/kill$i
    status=$(cat "$dir.status")
    expect_status 0 "the run after kill$i"
    expect_prompt_only "$dir"
    [ -s "$dir.err" ] && fail "the run after kill$i: standard error: $(cat "$dir.err")"
    left_over=$(ls -A "$dir" | grep -vxF "$(printf '%s\n' "${sample_files[@]}" "${kept[@]}" "$kept_directory")")
    [ -n "$left_over" ] && left_after=$((left_after + 1)) && fail "the run after kill$i left $(echo $left_over)"
    for entry in "${sample_files[@]}" "${kept[@]}" "$kept_directory"; do
        [ -e "$dir/$entry" ] || fail "the run after kill$i removed $entry"
    done
    expect_reference_files "$dir"
    [ "$(stat -c %s "$dir/csp_rand.bin")" = 1000000 ] || fail "kill$i/csp_rand.bin is not 1,000,000 bytes"
    for entry in "${kept[@]}"; do
        [ "$(cat "$dir/$entry")" = "$entry" ] || fail "kill$i/$entry was changed"
    done
    [ "$(cat "$dir/$kept_directory/inside")" = inside ] || fail "kill$i/$kept_directory was changed"
done
echo "the next run left a temporary in $left_after of $kills directories"
finish
