#!/bin/bash
# A plan's jobs held to the one-command run's rules, against the stand-in
# dieharder: folders and stream names quoted wherever they land in a job's
# line or the array script; a job that does not finish (its stream ends
# early, stalls or is killed) fails and keeps nothing, and leaves nothing
# running; a stored result is checked, never trusted, and run again by the
# next run of its line; two runners on one plan; a user's Python generator.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
command -v parallel >/dev/null || skip "GNU parallel is not installed"
command -v python3 >/dev/null || skip "python3 is not installed"
stand_in=$(cd "$here/../engines/dieharder/tests/dieharder_stand_in" && pwd)
path=$stand_in:$here/fake_ent:/usr/bin:/bin
tag=jobs-$$-$RANDOM
# A user's generator as users write one: it ends with a BrokenPipeError
# traceback (exit 1) once its reader has gone.
cat >"$scratch/gen.py" <<'PY'
import random, sys
random.seed(20)
out = sys.stdout.buffer
while True:
    out.write(random.getrandbits(8 * 65536).to_bytes(65536, "little"))
PY
mkdir "$scratch/cwd"
run_line() {  # DIR KEY: the job list's line of that key, run as a scheduler runs it
    local line
    line=$(grep -F -- "-- $2" "$1/jobs.txt" | head -1) || true
    [ -n "$line" ] || fatal "no line of $2 in $1/jobs.txt"
    status=0
    (cd "$scratch/cwd" && PRNGREPORT_TEST_TAG=$tag PATH=$path /bin/sh -c "$line") >"$scratch/job.out" 2>"$scratch/job.err" || status=$?
}

# Folders and names a line must quote: every line runs as written, from any
# folder, and runs nothing else.
while IFS='|' read -r folder name; do
    dir=$scratch/$folder
    run_report --epochs 1 --to 4MiB --plan "$dir" --stream "$name=python3 $scratch/gen.py"
    [ "$status" -eq 0 ] || fail "'$folder': --plan: exit status $status: $(cat "$scratch/err")"
    grep -q 'cost, epoch' "$scratch/err" && fail "'$folder': a cost epoch told of without a row that has a cost"
    [ "$(wc -l <"$dir/jobs.txt")" -eq 10 ] || fail "'$folder': $(wc -l <"$dir/jobs.txt") lines in jobs.txt"
    [ "$(wc -l <"$dir/slurm-array.sh")" -eq 6 ] && sh -n "$dir/slurm-array.sh" ||
        fail "'$folder': slurm-array.sh: $(cat "$dir/slurm-array.sh")"
    (cd "$scratch/cwd" && PATH=$path parallel -j 4 <"$dir/jobs.txt") >/dev/null 2>"$scratch/job.err" ||
        fail "'$folder': a job failed: $(cat "$scratch/job.err")"
    # The array's task runs its line.
    rm "$dir/results/$name.stream.d0.json"
    (cd "$scratch/cwd" && SLURM_ARRAY_TASK_ID=$(grep -n -F -- "-- $name.stream.d0" "$dir/jobs.txt" | cut -d: -f1) \
        PATH=$path sh "$dir/slurm-array.sh") || fail "'$folder': the array's task failed"
    [ -f "$dir/results/$name.stream.d0.json" ] || fail "'$folder': the array's task left no result"
    run_report --collect "$dir"
    [ "$status" -eq 0 ] || fail "'$folder': --collect: exit status $status: $(cat "$scratch/err")"
    [ "$(row_names)" = "$name" ] && row_of "$name" | grep -Eq 'FAILED +-$' ||
        fail "'$folder': $(cat "$scratch/out")"
    [ -z "$(ls -A "$scratch/cwd")" ] && [ -z "$(find "$scratch" -name "pwned*")" ] || fail "'$folder': something else ran"
done <<'EOF'
with space|-dash
quote'and"double|gen.1
$(touch pwned)`touch pwned2`|x@y
-lead|+plus
percent%A\back|y_1
EOF
run_report --epochs 1 --plan "$scratch/new"$'\n'"line" --stream "x=python3 $scratch/gen.py"
[ "$status" -eq 2 ] && [ ! -e "$scratch/new"$'\n'"line" ] || fail "a newline in the folder's name: exit status $status"

# A job that does not finish fails, keeps no result and leaves nothing
# running; a stream's background child ends with its job.
bad=$scratch/unfinished
PRNGREPORT_TEST_TAG=$tag run_report --epochs 1 --timeout 3 --to 4MiB --plan "$bad" --stream "short=head -c 1000 /dev/urandom" \
    --stream "stall=sleep 987654" --stream "killed=head -c 3000 /dev/urandom; kill -9 \$\$" \
    --stream "bg=sleep 987654 & exec python3 $scratch/gen.py"
[ -s "$bad/jobs.txt" ] || fatal "the plan of unfinished jobs: $(cat "$scratch/err")"
while IFS='|' read -r key expected_status cause; do
    run_line "$bad" "$key"
    [ "$status" -eq "$expected_status" ] || fail "$key: exit status $status: $(cat "$scratch/job.err")"
    [ -z "$cause" ] || grep -qF "prngreport: $key: $cause" "$scratch/job.err" || fail "$key: $(cat "$scratch/job.err")"
    [ "$expected_status" -eq 0 ] || [ ! -e "$bad/results/$key.json" ] || fail "$key: a result kept"
    [ -z "$(processes_tagged "$tag")" ] || fail "$key: left running: $(processes_tagged "$tag")"
done <<'EOF'
short.stream.d0|1|stream failed: 'head -c 1000 /dev/urandom' ended after 1000 bytes, before test 0 was done (exit status 0)
killed.stream.d4|1|stream failed: 'head -c 3000 /dev/urandom; kill -9 $$' ended after 3000 bytes, before test 4 was done (killed by signal 9 (Killed))
stall.stream.d0|1|stopped: test 0: timed out after 3 s
stall.stream.streamtest.4194304|1|streamtest on stall: timed out after 3 s
bg.stream.d0|0|
EOF
run_report --collect "$bad"
[ "$status" -eq 1 ] || fail "unfinished jobs collected: exit status $status"
grep -qxF '    short, sample: 9 of 9 tests missing' "$scratch/err" || fail "unfinished jobs collected: $(cat "$scratch/err")"

# The runner of one job: a folder without a plan, a key it does not hold.
run_report --run-job "$scratch/cwd" -- x.stream.d0
[ "$status" -eq 1 ] && grep -qF "prngreport: no plan in $scratch/cwd" "$scratch/err" || fail "no plan: $status $(cat "$scratch/err")"
run_report --run-job "$bad" -- nosuch.stream.d0
[ "$status" -eq 2 ] && grep -qxF "prngreport: no job nosuch.stream.d0 in the plan in $bad" "$scratch/err" ||
    fail "no such job: $status $(cat "$scratch/err")"

# A plan of the earlier layout is refused, with what to do.
mkdir "$scratch/old" && printf '{"schema": 1, "made_from": {}, "arguments": ["--plan", "x", "pd_rand"]}\n' >"$scratch/old/plan.json"
run_report --collect "$scratch/old"
[ "$status" -eq 1 ] && grep -qF "prngreport: $scratch/old holds a plan of an earlier layout" "$scratch/err" ||
    fail "a plan of the earlier layout: $status $(cat "$scratch/err")"

# Stored results checked: each bad one an error that names its file and
# its cause, run again by the next run of its line.
checked=$scratch/checked
run_report --epochs 1 --to 4MiB --plan "$checked" tesk_nrandom crt_rand_asm
PATH=$path parallel -j 4 <"$checked/jobs.txt" >/dev/null 2>&1 || fail "checked: a job failed"
results=$checked/results
target=$results/crt_rand_asm.sample.d4.json
while IFS='|' read -r make cause; do
    rm -f "$target"
    (cd "$results" && eval "$make")
    status=0
    PATH=$path timeout 60 $runner "$program" --detail --collect "$checked" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "'$make': --collect: exit status $status"
    tr -s ' \n' '  ' <"$scratch/out" | grep -qF "sample dieharder ERROR: bad result: $target: $cause" ||
        fail "'$make': $(cat "$scratch/out")"
    grep -qxF "    crt_rand_asm, sample: bad result: $target: $cause" "$scratch/err" || fail "'$make': $(cat "$scratch/err")"
    run_line "$checked" crt_rand_asm.sample.d4
    [ "$status" -eq 0 ] || fail "'$make': its line: exit status $status: $(cat "$scratch/job.err")"
    [ "$make" = "true" ] || grep -qF "prngreport: $target: $cause; run again" "$scratch/job.err" ||
        fail "'$make': its line: $(cat "$scratch/job.err")"
    [ -f "$target" ] && [ ! -L "$target" ] || fail "'$make': its line left no result"
done <<'EOF'
cp tesk_nrandom.sample.d4.json crt_rand_asm.sample.d4.json|the result of another job (tesk_nrandom.sample.d4)
ln -s tesk_nrandom.sample.d4.json crt_rand_asm.sample.d4.json|a symbolic link, not a regular file
mkfifo crt_rand_asm.sample.d4.json|a FIFO, not a regular file
: >crt_rand_asm.sample.d4.json|empty
head -c 600000 /dev/zero >crt_rand_asm.sample.d4.json|too large: 600000 bytes, past the bound of 16384
echo '{"result": 1' >crt_rand_asm.sample.d4.json|not a result of prngreport
sed -e 's/"plan": "[0-9a-f]*"/"plan": "0123456789abcdef"/' -e 's/full/sample/' crt_rand_asm.full.d4.json >crt_rand_asm.sample.d4.json|the result of another plan
EOF
# A one-command run over the same folder takes the results, runs a bad
# one again, and removes what a killed writer left.
cp "$results/tesk_nrandom.sample.d4.json" "$target"
stale=$results/tesk_nrandom.full.d0.json.4194305-0.tmp
: >"$stale"
run_report --epochs 1 --to 4MiB --out "$checked" tesk_nrandom crt_rand_asm
[ "$status" -eq 0 ] || fail "the one-command run over the plan: exit status $status: $(cat "$scratch/err")"
grep -qF "prngreport: $target: the result of another job (tesk_nrandom.sample.d4); run again" "$scratch/err" ||
    fail "the one-command run over the plan: $(cat "$scratch/err")"
grep -qx 'resuming: 35 of 36 tests already done' "$scratch/err" || fail "the one-command run: $(cat "$scratch/err")"
[ ! -e "$stale" ] || fail "a killed writer's temporary is left"

# Two runners on one plan at once: no job of either fails.
twice=$scratch/twice
run_report --epochs 1 --to 4MiB --plan "$twice" --stream "x=python3 $scratch/gen.py" --stream "y=cat /dev/urandom"
PATH=$path parallel -j 4 <"$twice/jobs.txt" >/dev/null 2>"$scratch/first.err" &
first=$!
PATH=$path parallel -j 4 <"$twice/jobs.txt" >/dev/null 2>"$scratch/second.err" || fail "two runners: $(cat "$scratch/second.err")"
wait "$first" || fail "two runners: $(cat "$scratch/first.err")"
run_report --collect "$twice"
[ "$status" -eq 0 ] || fail "two runners collected: exit status $status: $(cat "$scratch/err")"

# Every engine's jobs in the plan: streamtest's and RNG_test's (a stand-in
# here) on each stream, run by their lines and collected, hold what the
# one-command run finds; a missing one is said.
mkdir "$scratch/bin" && ln -s "$here/../engines/tests/rng_test_stand_in" "$scratch/bin/RNG_test"
engines_path=$path:$scratch/bin
engines=$scratch/engines
path=$engines_path run_report --epochs 1 --to 8MiB --plan "$engines" crt_rand --stream "u=cat /dev/urandom"
[ "$status" -eq 0 ] || fail "engines: --plan: exit status $status: $(cat "$scratch/err")"
for key in crt_rand.sample crt_rand.full u.stream; do
    for engine in streamtest practrand; do
        grep -qF -- "-- $key.$engine.8388608" "$engines/jobs.txt" || fail "engines: no $engine job of $key"
    done
done
(cd "$scratch/cwd" && PATH=$engines_path parallel -j 4 <"$engines/jobs.txt") >/dev/null 2>"$scratch/job.err" ||
    fail "engines: a job failed: $(cat "$scratch/job.err")"
path=$engines_path run_report --epochs 1 --to 8MiB --out "$scratch/engines_one" crt_rand --stream "u=cat /dev/urandom"
[ "$status" -eq 0 ] || fail "engines: the one-command run: exit status $status: $(cat "$scratch/err")"
grep -q '"practrand_version": "' "$scratch/engines_one/report.json" || fail "engines: no version of RNG_test"
for key in crt_rand.sample crt_rand.full; do
    python3 - "$engines/results/$key.streamtest.8388608.json" "$scratch/engines_one/results/$key.streamtest.8388608.json" <<'PY' ||
import json, sys
planned, one = (json.load(open(path)) for path in sys.argv[1:])
assert planned["lines"] == one["lines"] and json.loads(planned["lines"])["lengths"], (planned, one)
PY
        fail "engines: $key: the job line's results are not the one-command run's"
done
path=$engines_path run_report --collect "$engines"
[ "$status" -eq 0 ] || fail "engines: --collect: exit status $status: $(cat "$scratch/err")"
rm "$engines/results/crt_rand.full.streamtest.8388608.json"
path=$engines_path run_report --collect "$engines"
grep -qxF "    crt_rand, full: streamtest's result missing" "$scratch/err" || fail "engines: missing: $(cat "$scratch/err")"

# A Python writer that ends with a traceback once dieharder has read all it
# needs gives the real dieharder's verdict. Its Mersenne Twister is linear
# over GF(2), which streamtest's linear complexity finds within 1 MiB.
if command -v dieharder >/dev/null; then
    path=$here/fake_ent:/usr/bin:/bin
    run_report --detail --epochs 1 --to 1MiB --practrand none --out "$scratch/mt" --stream "mt=python3 $scratch/gen.py"
    [ "$status" -eq 0 ] || fail "python: exit status $status: $(cat "$scratch/out")"
    row_of mt | grep -Eq '^mt .* FAILED +-$' && grep -q '^  sample streamtest FAILED at 1 MiB: complexity ' "$scratch/out" ||
        fail "python: $(cat "$scratch/out")"
    python3 -c '
import json, sys
dieharder = json.load(open(sys.argv[1]))["generators"][0]["battery"]["sample"]["engines"]["dieharder"]
assert dieharder["verdict"] == "PASSED" and len({t["number"] for t in dieharder["tests"]}) == 9, dieharder' "$scratch/mt/report.json" ||
        fail "python: dieharder's verdict"
fi
finish "plan jobs: ok"
