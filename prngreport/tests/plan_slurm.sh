#!/bin/bash
# A brief plan, in a folder whose name needs quoting, run as a Slurm job
# array on a real single-node cluster
# (munge, slurmctld and slurmd started here, as root), then collected: the
# p-values and verdicts of a one-command run. Skipped (77) with the reason
# where the cluster cannot start.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
source "$here/../../scripts/slurm/slurm_fixture.sh"
command -v dieharder >/dev/null || skip "dieharder is not installed"
path=$here/fake_ent:$PATH
names=(tesk_nrandom crt_rand_asm pd_rand)

run_report --epochs 1 --out "$scratch/one" "${names[@]}"
[ "$status" -eq 0 ] || fatal "the one-command run: exit status $status: $(cat "$scratch/err")"
plan="$scratch/a plan's \"100%\" folder"
run_report --epochs 1 --plan "$plan" "${names[@]}"
[ "$status" -eq 0 ] || fatal "--plan: exit status $status: $(cat "$scratch/err")"
jobs=$(wc -l <"$plan/jobs.txt")

start_slurm
job=$(sbatch --parsable --array=1-"$jobs"%8 "$plan/slurm-array.sh") || fatal "sbatch refused the plan"
states=$(slurm_wait_job "$job" 300) || fatal "the array did not end in 300 s"
[ "$(grep -vc COMPLETED <<<"$states")" -eq 0 ] || fail "array tasks not completed: $states"
# Each task's log lands in the plan's folder, whatever its name holds.
ls "$plan" | grep -q "^slurm-${job}_1\.out\$" || fail "no task's log in the plan's folder: $(ls "$plan")"
run_report --collect "$plan"
# The re-tests its results call for, added to jobs.txt, run as an array of
# their own, and collected again.
added=$(sed -n 's/.*(sbatch --array=\([0-9]*-[0-9]*\)%M .*/\1/p' "$scratch/err")
if [ -n "$added" ]; then
    job=$(sbatch --parsable --array="$added" "$plan/slurm-array.sh") || fatal "sbatch refused the re-tests"
    states=$(slurm_wait_job "$job" 300) || fatal "the re-tests' array did not end in 300 s"
    [ "$(grep -vc COMPLETED <<<"$states")" -eq 0 ] || fail "re-test tasks not completed: $states"
    run_report --collect "$plan"
fi
[ "$status" -eq 0 ] || fail "--collect: exit status $status: $(cat "$scratch/err")"
/usr/bin/python3 "$here/same_results.py" "$scratch/one/report.json" "$plan/report.json" ||
    fail "the Slurm array's results are not the one-command run's"
finish "plan under Slurm: ok"
