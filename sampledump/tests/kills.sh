#!/bin/bash
# Runs killed at random points leave no stray file (but for the one that
# Linux cannot avoid, below) and nothing partial or wrong under a sample
# file's name: each file there is the plain run's (csp_rand.bin a whole
# 1,000,000 bytes) or the earlier one it replaces. Every other run starts
# over earlier files, so that replacing is killed as well as creating. The
# third argument is the number of kills.
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
kills=${3:-48}

now_us() {
    echo $((10#${EPOCHREALTIME/./}))
}

# The plain run, then a second one timed: when its first entry appears and
# when it ends, so that the kills fall over the part of a run that writes.
# (Under Wine the first run also starts the server, which the later ones find.)
run_reference
expect_entries "$reference" "${sample_files[@]}"
timed=$scratch/timed
mkdir -p "$timed"
started=$(now_us)
(cd "$timed" && exec $runner "$program" </dev/null >/dev/null 2>&1) &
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
    dir=$scratch/kill$i
    mkdir -p "$dir" 2>&3
    ((i % 2)) && cp "$earlier"/* "$dir" 2>&3
    delay=$((earliest + (RANDOM * 32768 + RANDOM) % (run_time - earliest)))
    (cd "$dir" && exec setsid $runner "$program" </dev/null >/dev/null 2>&1) &
    pid=$!
    (sleep "$((delay / 1000000)).$(printf %06d $((delay % 1000000)))" && kill -KILL -- "-$pid" 2>/dev/null) &
    ((i % 4 == 3)) && wait
done
wait
exec 2>&3 3>&-

# Under Wine the server closes a killed process's files a moment after it
# is gone.
strays() {
    find "$scratch" -mindepth 2 -maxdepth 2 -path "$scratch/kill*" -printf '%f\n' |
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
    local i=$1 file=$2 path=$scratch/kill$1/$2
    new=1
    if ((i % 2)) && cmp -s "$earlier/$file" "$path"; then
        new=0
    elif [ "$file" = csp_rand.bin ]; then
        [ "$(stat -c %s "$path")" = 1000000 ] || fail "kill$i/$file is neither earlier nor 1,000,000 bytes"
    else
        cmp -s "$reference/$file" "$path" || fail "kill$i/$file is neither the earlier nor the plain run's file"
    fi
}

# Linux has no call that puts an unnamed file over an existing name: over
# an earlier file the new one is first linked under a name of its own, then
# renamed. A kill between the two calls (some 40 µs) leaves the whole new
# file under that name beside the earlier one; that, and nothing else, may
# stay beside the sample files, and only there.
renaming_cut_short() {
    local i=$1 entry=$2
    [ -z "$runner" ] && ((i % 2)) && [[ $entry =~ ^(.+)\.[0-9]+-[0-9]+\.tmp$ ]] || return 1
    local file=${BASH_REMATCH[1]}
    [[ " ${sample_files[*]} " == *" $file "* ]] && cmp -s "$earlier/$file" "$scratch/kill$i/$file" || return 1
    [ "$file" = csp_rand.bin ] && [ "$(stat -c %s "$scratch/kill$i/$entry")" = 1000000 ] ||
        cmp -s "$reference/$file" "$scratch/kill$i/$entry"
}

# The tally shows where the kills fell.
before_any=0 part_way=0 after_all=0 cut_short=0
for ((i = 0; i < kills; i++)); do
    dir=$scratch/kill$i
    new_files=0
    for entry in $(ls -A "$dir"); do
        if [[ " ${sample_files[*]} " == *" $entry "* ]]; then
            new_or_earlier "$i" "$entry"
            new_files=$((new_files + new))
        elif renaming_cut_short "$i" "$entry"; then
            cut_short=$((cut_short + 1))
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
# Two calls in a run are hit about once in a thousand kills; a temporary
# named for the whole write is hit in every third.
[ "$cut_short" -le $((kills / 16)) ] || fail "$cut_short of $kills kills left a new file under its temporary name"
finish
