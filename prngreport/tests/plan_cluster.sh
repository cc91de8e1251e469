#!/bin/bash
# A brief plan run across three machines, one of which dies halfway: each
# node a network and UTS namespace of its own (scripts/slurm/cluster_nodes.sh),
# first under GNU parallel over ssh (an sshd on each node), then as a Slurm
# job array (slurmctld on the head node, a slurmd on each node). The jobs
# of the dead node run again on the others, and --collect gives the
# p-values and verdicts of a one-command run. Root only; skipped (77) with
# the reason where the machines cannot be had.
limit=280
# The test ends itself well before CTest would kill it, so that its exit
# hooks always stop the daemons and remove the namespaces.
if [ -z "${PLAN_CLUSTER_LIMITED-}" ] && command -v timeout >/dev/null; then
    PLAN_CLUSTER_LIMITED=1 exec timeout --kill-after=30 "$limit" bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
source "$here/../../scripts/slurm/cluster_nodes.sh"
source "$here/../../scripts/slurm/cluster_ssh.sh"
source "$here/../../scripts/slurm/slurm_fixture.sh"
phase="starting"
stopped() {
    echo "FAIL: stopped by SIGTERM while $phase (the test allows itself $limit s)" >&2
    [ -n "${watch-}" ] && echo "  then: $(eval "$watch" 2>&1 | tail -n 5 | tr '\n' ' ')" >&2
    exit 2
}
trap stopped TERM
command -v dieharder >/dev/null || skip "dieharder is not installed"
missing=$(slurm_missing)
[ -z "$missing" ] || skip "$missing"
# Without parallel or sshd the Slurm run goes on, and the test then says
# what it could not run.
if ! command -v parallel >/dev/null; then
    no_parallel="GNU parallel is not installed"
else
    no_parallel=$(sshd_missing)
fi
path=$here/fake_ent:$PATH
names=(tesk_nrandom crt_rand_asm pd_rand)
SECONDS=0

done_count() {
    ls "$1/results" 2>/dev/null | grep -c '\.json$' || true
}

# Whether a battery test runs on NODE now.
testing_on() {
    local pid
    for pid in $(node_pids "$1"); do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = dieharder ] && return 0
    done
    return 1
}

# --collect runs no job: the re-tests its results call for, added to
# jobs.txt, are run here (the plan's folder is at the same path), and the
# plan collected again.
collect_all() {
    run_report --collect "$1"
    local added first last line
    added=$(sed -n 's/.*(sbatch --array=\([0-9]*-[0-9]*\)%M .*/\1/p' "$scratch/err")
    [ -n "$added" ] || return 0
    first=${added%-*} last=${added#*-}
    sed -n "${first},${last}p" "$1/jobs.txt" | while IFS= read -r line; do
        PATH=$path /bin/sh -c "$line" 2>/dev/null || fail "a re-test's line failed: $line"
    done
    run_report --collect "$1"
}
same() {
    /usr/bin/python3 "$here/same_results.py" "$scratch/one/report.json" "$1/report.json" ||
        fail "$2: not the p-values of the one-command run"
}

start_nodes 3
[ -n "$no_parallel" ] || start_sshd 2

phase="running the one-command run"
run_report --epochs 1 --jobs 6 --out "$scratch/one" "${names[@]}"
[ "$status" -eq 0 ] || fatal "the one-command run: exit status $status: $(cat "$scratch/err")"
echo "one-command run: ${SECONDS} s"

if [ -z "$no_parallel" ]; then
    # GNU parallel, two jobs on each node; node3 dies once a dozen are done.
    # A job whose ssh dies with its node fails there and runs again elsewhere.
    phase="running the plan under parallel"
    plan=$scratch/parallel
    run_report --epochs 1 --plan "$plan" "${names[@]}"
    [ "$status" -eq 0 ] || fatal "--plan: exit status $status: $(cat "$scratch/err")"
    jobs=$(wc -l <"$plan/jobs.txt")
    mkdir -p "$scratch/home"
    start=$SECONDS
    HOME=$scratch/home spawn_on head parallel --will-cite --sshloginfile "$ssh_loginfile" --ssh "ssh -F $ssh_config" \
        --retries 3 --joblog "$plan/joblog" <"$plan/jobs.txt" >"$scratch/parallel.out" 2>&1
    parallel_pid=$spawned
    # The lines that node3 runs, by the sequence number parallel gives them;
    # a line may end between the look at its processes and the read of one.
    lines_on_node3() {
        for pid in $(node_pids node3); do
            { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | sed -n 's/^PARALLEL_SEQ=//p'
        done | sort -un
    }
    on_node3=
    for ((tries = 0; tries < 1200; ++tries)); do
        if [ "$(done_count "$plan")" -ge 12 ] && testing_on node3; then
            on_node3=$(lines_on_node3)
            [ -n "$on_node3" ] && break
        fi
        kill -0 "$parallel_pid" 2>/dev/null ||
            fatal "parallel ended at $(done_count "$plan") of $jobs done: $(tail -n 5 "$scratch/parallel.out")"
        sleep 0.05
    done
    [ -n "$on_node3" ] || fatal "parallel: node3 runs no line to kill (done: $(done_count "$plan") of $jobs)"
    kill_node node3
    killed_at=$(done_count "$plan")
    status=0
    phase="waiting for parallel after node3 was killed"
    watch='tail -n 3 "$scratch/parallel.out"; tail -n 3 "$plan/joblog"; done_count "$plan"'
    wait "$parallel_pid" || status=$?
    [ "$status" -eq 0 ] || fail "parallel: exit status $status: $(tail -n 5 "$scratch/parallel.out")"
    echo "parallel: $jobs lines, node3 killed at $killed_at done with lines $(echo $on_node3) on it, all done $((SECONDS - start)) s"
    # The job log keeps each line's last try.
    faults=$(awk -F'\t' -v jobs="$jobs" -v killed="$(echo $on_node3)" '
        NR > 1 { host[$1] = $2; value[$1] = $7 }
        END {
            for (seq = 1; seq <= jobs; ++seq)
                if (!(seq in host)) print "line " seq " never ran"
                else if (value[seq] != 0) print "line " seq " failed on " host[seq]
            n = split(killed, seqs, " ")
            for (i = 1; i <= n; ++i)
                if (host[seqs[i]] == "node3") print "line " seqs[i] ", killed on node3, did not run elsewhere"
        }' "$plan/joblog")
    [ -z "$faults" ] || fail "parallel's job log: $(echo $faults)"
    echo "parallel: $(awk -F'\t' 'NR > 1 { print $2 }' "$plan/joblog" | sort | uniq -c | awk '{ printf "%s ran %d; ", $2, $1 }')"
    collect_all "$plan"
    [ "$status" -eq 0 ] || fail "--collect after parallel: exit status $status: $(cat "$scratch/err")"
    same "$plan" "parallel across three nodes, node3 killed"
fi

# Slurm: the plan's array on three nodes of two CPUs each, requeued where a
# node fails; node2 dies once a dozen are done.
phase="running the plan under Slurm"
watch='slurm_cmd squeue -h -t all -o "%i %T %N %r" | grep -v COMPLETED'
start_slurm
# Each node's jobs run under its own host name.
for node in "${slurm_nodes[@]}"; do
    slurm_cmd sbatch --quiet -w "$node" -o "$scratch/hostname.$node" --wrap hostname ||
        fatal "sbatch refused a job for $node"
done
for ((tries = 0; tries < 300; ++tries)); do
    [ -z "$(slurm_cmd squeue -h -o %i)" ] && break
    sleep 0.1
done
for node in "${slurm_nodes[@]}"; do
    [ "$(cat "$scratch/hostname.$node" 2>/dev/null)" = "$node" ] ||
        fail "a job on $node ran under host name [$(cat "$scratch/hostname.$node" 2>/dev/null)]"
done
plan=$scratch/slurm-plan
run_report --epochs 1 --plan "$plan" "${names[@]}"
[ "$status" -eq 0 ] || fatal "--plan: exit status $status: $(cat "$scratch/err")"
jobs=$(wc -l <"$plan/jobs.txt")
start=$SECONDS
job=$(slurm_cmd sbatch --parsable --requeue --array=1-"$jobs" "$plan/slurm-array.sh" 2>&1) ||
    fatal "sbatch refused the plan: $job"
for ((tries = 0; tries < 1200; ++tries)); do
    [ "$(done_count "$plan")" -ge 12 ] && testing_on node2 && break
    sleep 0.05
done
on_node2=$(slurm_cmd squeue -h -j "$job" -w node2 -t running -o %K | sort -n)
[ -n "$on_node2" ] || fatal "Slurm: node2 runs no task to kill (done: $(done_count "$plan") of $jobs)"
kill_node node2
killed_at=$(done_count "$plan")
kill_time=$SECONDS
# slurmctld finds the node silent (a '*' after its state) once its pings
# have failed for SlurmdTimeout; then the node is set DOWN, as a health
# check would, rather than left to slurmctld: that takes 25 s, or minutes
# when a task was being started there as it died. Its tasks are requeued.
for ((tries = 0; tries < 600; ++tries)); do
    [[ "$(slurm_cmd sinfo -h -n node2 -o %T)" == *'*' ]] && break
    sleep 0.1
done
[[ "$(slurm_cmd sinfo -h -n node2 -o %T)" == *'*' ]] ||
    fatal "Slurm: node2 still answers 60 s after it died: $(slurm_cmd sinfo -h -n node2 -o '%T %E')"
silent_after=$((SECONDS - kill_time))
slurm_cmd scontrol update NodeName=node2 State=DOWN Reason="killed by the test" || fatal "scontrol cannot set node2 DOWN"
states=$(slurm_wait_job "$job" 180) ||
    fatal "the array did not end in 180 s: $(slurm_cmd squeue -h -j "$job" -t all -o '%K %T %N %r' | tr '\n' ';')"
echo "Slurm: $jobs tasks, node2 killed at $killed_at done with tasks $(echo $on_node2) on it, silent to slurmctld after $silent_after s, all done $((SECONDS - start)) s"
[ "$(grep -vc COMPLETED <<<"$states")" -eq 0 ] || fail "array tasks not completed: $(echo $states)"
for task in $on_node2; do
    record=$(slurm_cmd scontrol -o show job "${job}_$task")
    [[ "$record" =~ Restarts=([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge 1 ] ||
        fail "task $task, killed on node2, was not requeued: $record"
    [[ "$record" =~ " NodeList="(node[0-9]+) ]] && [ "${BASH_REMATCH[1]}" != node2 ] ||
        fail "task $task, killed on node2, did not finish elsewhere: $record"
done
echo "Slurm: $(slurm_cmd squeue -h -j "$job" -t all -o %N | sort | uniq -c | awk '{ printf "%s ran %d; ", $2, $1 }')"
collect_all "$plan"
[ "$status" -eq 0 ] || fail "--collect after Slurm: exit status $status: $(cat "$scratch/err")"
same "$plan" "a Slurm array across three nodes, node2 killed"
[ -z "$no_parallel" ] || skip "the Slurm run passed, but parallel across the nodes was not run: $no_parallel"
finish "a plan across three nodes under parallel and Slurm, a node killed in each: ok (${SECONDS} s)"
