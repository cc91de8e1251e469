#!/bin/bash
# The two schedulers that a long battery can be handed to, as this machine
# has them: a job array on the single-node Slurm cluster of slurm_fixture.sh
# (every task runs once, with its own task id, and the cluster is gone
# after stop_slurm), and GNU parallel with a job log (a run stopped halfway
# and started again with --resume runs only the lines that had not ended).
# Run as: bash slurm_fixture_test.sh "" ""
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e.sh"
source "$here/slurm_fixture.sh"

# Prints the sequence numbers that job log LOG records, sorted, one a line.
logged_seqs() {
    awk -F'\t' 'NR > 1 { print $1 }' "$1" | sort -n
}

command -v parallel >/dev/null 2>&1 || skip "no GNU parallel here: install parallel (scripts/install-packages)"

# GNU parallel: four lines, two at a time, each run once.
mkdir -p "$scratch/parallel" "$scratch/home"
cd "$scratch/parallel" || fatal "no folder $scratch/parallel"
for n in 1 2 3 4; do
    echo "echo $n > quick.$n"
done >jobs.txt
HOME=$scratch/home parallel --will-cite --joblog quick.log --resume -j 2 <jobs.txt
status=$?
expect_status 0 "parallel over four lines"
for n in 1 2 3 4; do
    [ "$(cat "quick.$n" 2>/dev/null)" = "$n" ] || fail "line $n of jobs.txt did not write quick.$n"
done
[ "$(logged_seqs quick.log | tr '\n' ' ')" = "1 2 3 4 " ] ||
    fail "the job log holds [$(logged_seqs quick.log | tr '\n' ' ')], expected lines 1 to 4"

# Stopped halfway, then resumed: each line appends its number to runs.log.
for n in 1 2 3 4 5 6 7 8; do
    echo "sleep 0.3; echo $n > slow.$n; echo $n >> runs.log"
done >slow.txt
: >runs.log
# parallel leads a process group of its own, so that it and the lines it
# runs are stopped at once, as when the machine under them goes away; no
# line of that run may append after the group has gone.
HOME=$scratch/home setsid parallel --will-cite --joblog slow.log --resume -j 2 <slow.txt >/dev/null 2>&1 &
parallel_pid=$!
for i in $(seq 200); do
    [ "$(wc -l <runs.log)" -ge 2 ] && break
    sleep 0.05
done
kill -TERM -- "-$parallel_pid" 2>/dev/null || fatal "parallel did not lead a process group of its own"
wait "$parallel_pid"
for i in $(seq 100); do
    kill -0 -- "-$parallel_pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 -- "-$parallel_pid" 2>/dev/null && fatal "the stopped run's lines still run"
first_runs=$(sort -n runs.log)
first_logged=$(logged_seqs slow.log)
[ -n "$first_logged" ] || fail "the stopped run logged no line"
[ "$(echo "$first_logged" | wc -l)" -lt 8 ] || fail "the run ended before it was stopped: nothing left to resume"
# A line logged as done has run (the other way round need not hold: a line
# may end just as parallel is stopped, before it is logged).
[ -z "$(comm -23 <(echo "$first_logged") <(echo "$first_runs"))" ] ||
    fail "the job log names lines that never ran"

: >runs.log
HOME=$scratch/home parallel --will-cite --joblog slow.log --resume -j 2 <slow.txt
status=$?
expect_status 0 "parallel --resume"
second_runs=$(sort -n runs.log)
missing=$(comm -13 <(echo "$first_logged") <(seq 8 | sort -n))
[ "$second_runs" = "$missing" ] ||
    fail "the resumed run ran [$(echo $second_runs)], expected the lines not logged [$(echo $missing)]"
for n in 1 2 3 4 5 6 7 8; do
    [ "$(cat "slow.$n" 2>/dev/null)" = "$n" ] || fail "line $n of slow.txt did not write slow.$n"
done
[ "$(logged_seqs slow.log | tr '\n' ' ')" = "1 2 3 4 5 6 7 8 " ] ||
    fail "after the resume the job log holds [$(logged_seqs slow.log | tr '\n' ' ')], expected lines 1 to 8"
cd "$scratch" || fatal "no folder $scratch"

# Slurm: an array of four tasks, two at a time.
start_slurm
mkdir -p "$scratch/array"
cat >"$scratch/task.sh" <<'EOF'
#!/bin/bash
echo "$SLURM_ARRAY_TASK_ID" >"$1/task.$SLURM_ARRAY_TASK_ID"
EOF
job=$(sbatch --parsable --array=1-4%2 --chdir="$scratch/array" \
             --output="$scratch/array/slurm-%A_%a.out" "$scratch/task.sh" "$scratch/array" 2>&1) ||
    fatal "sbatch refused the array: $job"
states=$(slurm_wait_job "$job") || fatal "the array did not end within 60 s: $(squeue -h -j "$job" -t all -o '%i %T' | tr '\n' ' ')"
[ "$(echo "$states" | sort | uniq -c | awk '{ print $1, $2 }')" = "4 COMPLETED" ] ||
    fail "the array's tasks ended as [$(echo $states)], expected four COMPLETED"
for n in 1 2 3 4; do
    [ "$(cat "$scratch/array/task.$n" 2>/dev/null)" = "$n" ] || fail "task $n did not write its id into task.$n"
done
expect_entries "$scratch/array" task.1 task.2 task.3 task.4 \
    "slurm-${job}_1.out" "slurm-${job}_2.out" "slurm-${job}_3.out" "slurm-${job}_4.out"

# Stopped, none of the cluster's daemons is left.
daemons=("${slurm_pids[@]}" "$slurm_munged_pid")
stop_slurm
for pid in "${daemons[@]}"; do
    kill -0 "$pid" 2>/dev/null && fail "daemon $pid still runs after stop_slurm"
done

finish
