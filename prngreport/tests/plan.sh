#!/bin/bash
# The battery as a plan: its jobs run line by line by bash, or by GNU
# parallel stopped half way and resumed, then collected, give the p-values
# and verdicts of a one-command run; a one-command run stopped half way and
# run again runs only what is missing; results of another plan are refused;
# what is missing is said, never passed.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
command -v dieharder >/dev/null || skip "dieharder is not installed"
command -v parallel >/dev/null || skip "GNU parallel is not installed"
path=$here/fake_ent:$PATH
names=(tesk_nrandom crt_rand_asm pd_rand)
# streamtest to a short length, and no RNG_test even where one is on PATH:
# the jobs here are dieharder's and streamtest's.
engines=(--to 16MiB --practrand none)
same() {
    /usr/bin/python3 "$here/same_results.py" "$1" "$2" || fail "$3: not the p-values of the one-command run"
}
# --collect runs no job itself: the re-tests its results call for are added
# to jobs.txt; run there (a job done ends at once), and collected again.
run_lines() {
    while IFS= read -r line; do
        PATH=$path /bin/sh -c "$line" 2>/dev/null || fail "$line failed"
    done <"$1/jobs.txt"
}
collect_all() {
    run_lines "$1"
    run_report --collect "$1"
    if grep -q '^prngreport: --collect runs no job: ' "$scratch/err"; then
        run_lines "$1"
        run_report --collect "$1"
    fi
}
done_count() {
    ls "$1/results" 2>/dev/null | grep -c '\.json$' || true
}

run_report --epochs 1 "${engines[@]}" --out "$scratch/one" "${names[@]}"
[ "$status" -eq 0 ] || fatal "the one-command run: exit status $status: $(cat "$scratch/err")"

# The page's command repeats a test as written, from the project's root.
root=$(cd "$here/../.." && pwd)
python3 - "$scratch/one" "$root" <<'PY' || fail "the page's command does not repeat its test"
import html, json, re, subprocess, sys
folder, root = sys.argv[1:]
commands = [html.unescape(c) for c in re.findall(r"<code>(.*?)</code>", open(folder + "/index.html").read())]
command = next(c for c in commands if " crt_rand_asm --form sample " in c and " -d 4 " in c)
out = subprocess.run(["/bin/sh", "-c", command], cwd=root, capture_output=True, text=True, timeout=120).stdout
p = [float(line.split(",")[3]) for line in out.splitlines() if line.strip().startswith("diehard_bitstream,")]
line = next(g for g in json.load(open(folder + "/report.json"))["generators"] if g["name"] == "crt_rand_asm")
expected = [t["p"] for t in line["battery"]["sample"]["engines"]["dieharder"]["tests"] if t["test"] == "diehard_bitstream"]
assert p == expected and p, (command, out, expected)
PY

# A plan, its lines run one by one by bash, collected.
run_report --epochs 1 "${engines[@]}" --plan "$scratch/bash" "${names[@]}"
[ "$status" -eq 0 ] || fatal "--plan: exit status $status: $(cat "$scratch/err")"
jobs=$(wc -l <"$scratch/bash/jobs.txt")
[ "$jobs" -eq 50 ] ||
    fail "--plan: $jobs jobs, expected 50 (5 streams, pd_rand's full one its sample one, of 9 tests and streamtest)"
grep -q "^prngreport: plan: 50 jobs, about .* of processor time,$" "$scratch/err" &&
    grep -q "^  about .* on [0-9]* jobs" "$scratch/err" && grep -q "^minutes); they are the lines of $scratch/bash/jobs.txt; run them with" "$scratch/err" ||
    fail "--plan: no estimate: $(cat "$scratch/err")"
awk 'length > 80 { exit 1 }' <(grep -v "$scratch" "$scratch/err") || fail "--plan: a line past 80 columns: $(cat "$scratch/err")"
cp "$scratch/bash/report.json" "$scratch/planned.json"
cp "$scratch/bash/columns.json" "$scratch/columns.json"
while IFS= read -r line; do
    /bin/sh -c "$line" 2>/dev/null
done <"$scratch/bash/jobs.txt"
# pd_rand's diehard_parking_lot is suspect at first: its re-test is a line
# that the collect adds, and runs not.
run_report --collect "$scratch/bash"
grep -qxF "prngreport: --collect runs no job: the 1 that its results call for" "$scratch/err" &&
    grep -qxF "    (re-tests of suspect results) are added to $scratch/bash/jobs.txt, lines 51 to 51" "$scratch/err" &&
    grep -qxF "    (sbatch --array=51-51%M $scratch/bash/slurm-array.sh); run them, then collect again" "$scratch/err" ||
    fail "--collect: no re-test added: $(cat "$scratch/err")"
grep -q -- '-- pd_rand\.sample\.d10\.skip[0-9]*p[0-9]*$' <(tail -1 "$scratch/bash/jobs.txt") ||
    fail "--collect: the re-test's line: $(tail -1 "$scratch/bash/jobs.txt")"
! grep -q '^dieharder: ' "$scratch/err" ||
    fail "--collect ran a job: $(cat "$scratch/err")"
collect_all "$scratch/bash"
[ "$status" -eq 0 ] || fail "--collect: exit status $status: $(cat "$scratch/err")"
same "$scratch/one/report.json" "$scratch/bash/report.json" "bash"

# --collect prints the columns the plan measured, and measures them again,
# saying why, when their file is damaged; every report times its phases.
# The verdicts on the report's own statistics come of the engines' results,
# which the plan has yet to run: --collect gives the one-command run's.
same_columns() {
    python3 - "$scratch/planned.json" "$scratch/bash/report.json" "$scratch/one/report.json" "$1" <<'PY' || fail "$2"
import json, sys
planned, collected, one = (json.load(open(path)) for path in sys.argv[1:4])
expected = sys.argv[4]
def counts(line):
    return [c for c in (line["picture"].get("count"), line["picture"].get("large")) if c]
def judged(line):
    sample = line["sample"]
    return [c[k] for c in counts(line) for k in ("verdict", "flagged")] + \
        [sample["chi_square_verdict"], sample["serial_verdict"]]
def measured(line):
    line = json.loads(json.dumps(line))
    for count in counts(line):
        del count["verdict"], count["flagged"]
    del line["sample"]["chi_square_verdict"], line["sample"]["serial_verdict"]
    return line
assert all(c["verdict"] is None and c["flagged"] == (abs(c["z"]) > 4)
           for g in planned["generators"] for c in counts(g) if c["z"] is not None), planned
assert [judged(g) for g in collected["generators"]] == [judged(g) for g in one["generators"]], \
    [judged(g) for g in collected["generators"]]
assert any(c["verdict"] for g in collected["generators"] for c in counts(g)), "nothing judged"
planned["generators"] = [measured(g) for g in planned["generators"]]
collected["generators"] = [measured(g) for g in collected["generators"]]
for report in planned, collected:
    timings = report["timings"]
    assert {"cost", "pictures", "rates"} <= timings.keys() or "columns_read" in timings, timings
    assert all(0 <= s <= timings["whole"] for s in timings.values()), timings
    assert sum(s for k, s in timings.items() if k != "whole") <= timings["whole"] + 0.1, timings
assert "batteries" in collected["timings"], collected["timings"]
columns = ("cycles", "rate", "picture", "sample")
pairs = [(p[k], c[k]) for p, c in zip(planned["generators"], collected["generators"]) for k in columns]
if expected == "same":
    assert collected["columns_from"].endswith("/columns.json"), collected["columns_from"]
    assert all(p == c for p, c in pairs), [p for p, c in pairs if p != c][:1]
else:
    assert collected["columns_from"] is None and "cost" in collected["timings"], collected["timings"]
    assert any(p["figures"] != c["figures"] for p, c in pairs if "figures" in p), "not measured again"
PY
}
same_columns same "--collect: not the plan's columns"
! grep -qE "measured again|^prngreport: rates" "$scratch/err" || fail "--collect: measured again: $(cat "$scratch/err")"
sed 's/"figures": \[/"figures": [1,/' "$scratch/columns.json" >"$scratch/bash/columns.json"
run_report --collect "$scratch/bash"
[ "$status" -eq 0 ] || fail "--collect, columns damaged: exit status $status: $(cat "$scratch/err")"
grep -qF "prngreport: $scratch/bash/columns.json: its figures are not those it was written with; the columns are measured again" "$scratch/err" ||
    fail "--collect, columns damaged: $(cat "$scratch/err")"
same_columns measured "--collect, columns damaged: not measured again"
same "$scratch/one/report.json" "$scratch/bash/report.json" "bash, columns measured again"
cp "$scratch/columns.json" "$scratch/bash/columns.json"

# GNU parallel, stopped half way and resumed.
run_report --epochs 1 "${engines[@]}" --plan "$scratch/parallel" "${names[@]}"
setsid parallel --joblog "$scratch/parallel/joblog" -j 4 <"$scratch/parallel/jobs.txt" >/dev/null 2>&1 &
runner_pid=$!
for ((tries = 0; tries < 600 && $(done_count "$scratch/parallel") < 15; ++tries)); do sleep 0.1; done
kill -TERM -- -"$runner_pid" 2>/dev/null || true
wait "$runner_pid" 2>/dev/null || true
half=$(done_count "$scratch/parallel")
[ "$half" -lt 50 ] || fail "parallel: all done before it was stopped"
parallel --joblog "$scratch/parallel/joblog" --resume -j 4 <"$scratch/parallel/jobs.txt" >/dev/null 2>&1 ||
    fail "parallel --resume failed"
collect_all "$scratch/parallel"
[ "$status" -eq 0 ] || fail "--collect after --resume: exit status $status: $(cat "$scratch/err")"
same "$scratch/one/report.json" "$scratch/parallel/report.json" "parallel stopped at $half of 50 and resumed"

# A one-command run stopped half way, then run again.
PATH=$path setsid $runner "$program" --epochs 1 "${engines[@]}" --jobs 4 --out "$scratch/again" "${names[@]}" >/dev/null 2>&1 &
report=$!
for ((tries = 0; tries < 600 && $(done_count "$scratch/again") < 15; ++tries)); do sleep 0.1; done
kill -TERM "$report"
wait "$report" 2>/dev/null || true
run_report --epochs 1 "${engines[@]}" --jobs 4 --out "$scratch/again" "${names[@]}"
[ "$status" -eq 0 ] || fail "run again: exit status $status: $(cat "$scratch/err")"
grep -Eq '^resuming: [1-9][0-9]* of 45 tests already done$' "$scratch/err" || fail "run again: $(cat "$scratch/err")"
same "$scratch/one/report.json" "$scratch/again/report.json" "stopped and run again"

# Results of another plan are never mixed in.
run_report --epochs 1 "${engines[@]}" --out "$scratch/again" tesk_nrandom
[ "$status" -eq 1 ] || fail "another plan: exit status $status"
grep -q "^prngreport: $scratch/again holds the results of another plan" "$scratch/err" ||
    fail "another plan: $(cat "$scratch/err")"

# What is missing is listed by test and stream, and no verdict is given.
# What is missing is said a line a stream, with the command that runs the
# rest; running it and collecting again gives the whole report.
rm "$scratch/bash/results/crt_rand_asm.sample.d4.json" "$scratch/bash/results/tesk_nrandom.full.d15.json"
run_report --detail --collect "$scratch/bash"
[ "$status" -eq 1 ] || fail "missing results: exit status $status"
table=$(tr -s ' \n' '  ' <"$scratch/out")
grep -qF 'sample dieharder PARTIAL: incomplete: 1 of 9 tests missing' <<<"$table" || fail "missing results: $(cat "$scratch/out")"
# dieharder's verdict on that stream is not given; its other stream's is.
python3 - "$scratch/bash/report.json" <<'PY' || fail "missing results: report.json"
import json, sys
line = next(g for g in json.load(open(sys.argv[1]))["generators"] if g["name"] == "crt_rand_asm")
sample, full = (line["battery"][form]["engines"]["dieharder"] for form in ("sample", "full"))
assert sample["verdict"] is None and sample["problem"] == "incomplete: 1 of 9 tests missing", sample
assert full["verdict"] == "PASSED", full
PY
grep -qxF '    tesk_nrandom, full: 1 of 9 tests missing' "$scratch/err" || fail "missing results: $(cat "$scratch/err")"
grep -qxF '    crt_rand_asm, sample: 1 of 9 tests missing' "$scratch/err" || fail "missing results: $(cat "$scratch/err")"
rest=$(grep -A1 '^run the rest with' "$scratch/err" | tail -1)
[[ $rest == "    parallel --bar -j "*" < $scratch/bash/jobs.txt" ]] || fail "missing results: no command: $(cat "$scratch/err")"
PATH=$path parallel -j 4 <"$scratch/bash/jobs.txt" >/dev/null 2>&1 || fail "the rest: a job failed"
run_report --collect "$scratch/bash"
[ "$status" -eq 0 ] || fail "the rest collected: exit status $status: $(cat "$scratch/err")"
same "$scratch/one/report.json" "$scratch/bash/report.json" "the rest run"
finish "plan: ok"
