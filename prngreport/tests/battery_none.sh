#!/bin/bash
# Without dieharder's battery the engines still judge every stream: pd_rand's
# full stream, which is its sample stream's bytes, is run once by streamtest
# and RNG_test (a stand-in here) and shows the sample stream's results in the
# table, report.json and the page; a plan of the engines' jobs alone is
# made, its lines run and collected, with the one-command run's results.
# dieharder is left off PATH: nothing here may need it.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
command -v python3 >/dev/null || skip "python3 is not installed"
mkdir "$scratch/bin" "$scratch/cwd"
ln -s "$here/../engines/tests/rng_test_stand_in" "$scratch/bin/RNG_test"
for tool in cat head wc touch; do
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
path=$here/fake_ent:$scratch/bin
names=(pd_rand crt_rand)
options=(--battery none --epochs 1 --to 1MiB)

run_report --detail "${options[@]}" --out "$scratch/one" "${names[@]}"
[ "$status" -eq 0 ] || fatal "the one-command run: exit status $status: $(cat "$scratch/err")"
ran=$(cd "$scratch/one/results" && ls | grep '^pd_rand\.' | tr '\n' ' ')
[ "$ran" = "pd_rand.sample.practrand.1048576.json pd_rand.sample.streamtest.1048576.json " ] ||
    fail "pd_rand's streams not run once by each engine: $ran"
grep -qxF '  full: the same stream as pd_rand, sample' "$scratch/out" || fail "the table: $(cat "$scratch/out")"
grep -qF '<p>The same stream as pd_rand, sample: its bytes are tested once.</p>' "$scratch/one/index.html" ||
    fail "the page does not say pd_rand's full stream is its sample stream"

# Each engine's result on every stream, as report.json gives them.
engines_of() {
    python3 - "$1" <<'PY'
import json, sys
report = json.load(open(sys.argv[1] + "/report.json"))
for g in report["generators"]:
    for form in ("sample", "full"):
        stream = g["battery"][form]
        for name in ("streamtest", "practrand"):
            engine = stream["engines"][name]
            print(g["name"], form, stream["same_as"], name, sep="\t", end="\t")
            print(json.dumps({k: engine[k] for k in ("verdict", "fails_at", "bytes_tested", "problem", "findings")}))
PY
}
engines_of "$scratch/one" >"$scratch/one.engines"
python3 - "$scratch/one.engines" <<'PY' || fail "pd_rand's full stream does not show its sample stream's results"
import sys
lines = [line.split("\t") for line in open(sys.argv[1]).read().splitlines()]
pd = {(form, engine): (same_as, result) for name, form, same_as, engine, result in lines if name == "pd_rand"}
for engine in ("streamtest", "practrand"):
    assert pd["full", engine] == ("pd_rand, sample", pd["sample", engine][1]), (engine, pd)
    assert pd["sample", engine][0] == "None" and '"verdict": null' not in pd["sample", engine][1], pd
PY

# The plan holds the engines' jobs alone; run line by line and collected,
# they give the one-command run's results.
run_report "${options[@]}" --plan "$scratch/plan" "${names[@]}"
[ "$status" -eq 0 ] || fatal "--plan --battery none: exit status $status: $(cat "$scratch/err")"
grep -q '^prngreport: plan: 6 jobs, about ' "$scratch/err" || fail "--plan: no estimate: $(cat "$scratch/err")"
keys=$(sed 's/.* -- //' "$scratch/plan/jobs.txt" | sort | tr '\n' ' ')
[ "$keys" = "crt_rand.full.practrand.1048576 crt_rand.full.streamtest.1048576 crt_rand.sample.practrand.1048576 \
crt_rand.sample.streamtest.1048576 pd_rand.sample.practrand.1048576 pd_rand.sample.streamtest.1048576 " ] ||
    fail "--plan: the jobs: $keys"
while IFS= read -r line; do
    (cd "$scratch/cwd" && PATH=$path /bin/sh -c "$line") 2>"$scratch/job.err" || fail "$line: $(cat "$scratch/job.err")"
done <"$scratch/plan/jobs.txt"
run_report --collect "$scratch/plan"
[ "$status" -eq 0 ] || fail "--collect: exit status $status: $(cat "$scratch/err")"
engines_of "$scratch/plan" >"$scratch/plan.engines"
cmp -s "$scratch/one.engines" "$scratch/plan.engines" ||
    fail "--collect: not the one-command run's results: $(diff "$scratch/one.engines" "$scratch/plan.engines")"

# RNG_test's own FAIL rows, as it prints them for a stream of zeros, fail the
# stream: --strict exits 3, as for any failed stream, not 1 for an error.
RNG_TEST_STAND_IN=zeros run_report --detail --strict "${options[@]}" --stream 'zeros=cat /dev/zero'
[ "$status" -eq 3 ] || fail "RNG_test's FAIL rows: exit status $status: $(cat "$scratch/out")"
grep -qxF '  sample practrand FAILED at 1 MiB: BCFN(2+0,13-7,T), p = 0; BCFN(2+4,13-8,T), p' "$scratch/out" ||
    fail "RNG_test's FAIL rows: $(cat "$scratch/out")"

# A stream that ends before its length: each engine's job of a plan is not
# done (exit 1, nothing kept), as a dieharder test's is, so that the line
# runs it again.
run_report "${options[@]}" --plan "$scratch/short" --stream 'short=head -c 300000 /dev/urandom'
# (The plan's own columns say the stream is short, and it exits 1.)
[ -s "$scratch/short/jobs.txt" ] || fatal "--plan of a short stream: no jobs: $(cat "$scratch/err")"
while IFS= read -r line; do
    status=0
    (cd "$scratch/cwd" && PATH=$path /bin/sh -c "$line") 2>"$scratch/job.err" || status=$?
    [ "$status" -eq 1 ] || fail "a short stream's job, exit status $status: $line: $(cat "$scratch/job.err")"
    grep -q 'ended' "$scratch/job.err" || fail "a short stream's job does not say why: $(cat "$scratch/job.err")"
done <"$scratch/short/jobs.txt"
[ -z "$(ls "$scratch/short/results")" ] || fail "a short stream's jobs kept: $(ls "$scratch/short/results")"

# RNG_test that reads nothing and prints no anomalies passes nothing: its
# result counts for the bytes it took, none.
RNG_TEST_STAND_IN=unread run_report --strict "${options[@]}" --out "$scratch/unread" --stream 'u=cat /dev/urandom'
[ "$status" -eq 1 ] || fail "RNG_test that reads nothing: exit status $status: $(cat "$scratch/out")"
python3 - "$scratch/unread/report.json" <<'PY' || fail "RNG_test that reads nothing: report.json"
import json, sys
engine = json.load(open(sys.argv[1]))["generators"][0]["battery"]["sample"]["engines"]["practrand"]
assert engine["verdict"] is None and engine["bytes_tested"] < 1 << 20, engine
assert "read only" in engine["problem"], engine
PY

# --collect runs no program nor command its plan names: RNG_test is not
# asked its version (the plan's is shown), and a stream's command does not
# run where columns.json is gone: its columns become a line of jobs.txt,
# said, which measures and keeps them for the next collect.
mkdir "$scratch/logged"
printf '#!/bin/sh\necho "$*" >>"%s"\nexec "%s" "$@"\n' "$scratch/rng_test.log" \
    "$here/../engines/tests/rng_test_stand_in" >"$scratch/logged/RNG_test"
chmod +x "$scratch/logged/RNG_test"
run_report "${options[@]}" --practrand "$scratch/logged/RNG_test" --plan "$scratch/asked" \
    --stream "mine=touch $scratch/ran; cat /dev/urandom" pd_rand
[ "$status" -eq 0 ] || fatal "--plan with --practrand: exit status $status: $(cat "$scratch/err")"
while IFS= read -r line; do
    (cd "$scratch/cwd" && PATH=$path /bin/sh -c "$line") 2>"$scratch/job.err" || fail "$line: $(cat "$scratch/job.err")"
done <"$scratch/asked/jobs.txt"
rm -f "$scratch/rng_test.log" "$scratch/ran"
run_report --collect "$scratch/asked"
[ "$status" -eq 0 ] || fail "--collect: exit status $status: $(cat "$scratch/err")"
[ ! -e "$scratch/rng_test.log" ] || fail "--collect ran RNG_test: $(cat "$scratch/rng_test.log")"
python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["practrand_version"] == "9.99"' \
    "$scratch/asked/report.json" || fail "--collect: not the plan's RNG_test version"
rm "$scratch/asked/columns.json"
run_report --collect "$scratch/asked"
[ ! -e "$scratch/ran" ] || fail "--collect without columns.json ran the stream's command"
[ ! -e "$scratch/rng_test.log" ] || fail "--collect ran RNG_test: $(cat "$scratch/rng_test.log")"
grep -qF "prngreport: mine: its columns are not measured yet: --collect runs no command of its plan's; a job of $scratch/asked/jobs.txt measures them" \
    "$scratch/err" || fail "--collect without columns.json: $(cat "$scratch/err")"
lines=$(wc -l <"$scratch/asked/jobs.txt")
grep -qF "(the columns of a --stream) are added to $scratch/asked/jobs.txt, lines $lines to $lines" "$scratch/err" ||
    fail "--collect without columns.json does not say the line it added: $(cat "$scratch/err")"
tail -n 1 "$scratch/asked/jobs.txt" | grep -q -- '-- mine\.stream\.columns'"'"'*$' ||
    fail "the columns' line: $(tail -n 1 "$scratch/asked/jobs.txt")"
run_report --collect "$scratch/asked"
[ "$(wc -l <"$scratch/asked/jobs.txt")" -eq "$lines" ] || fail "--collect again added the columns' line twice"
(cd "$scratch/cwd" && PATH=$path /bin/sh -c "$(tail -n 1 "$scratch/asked/jobs.txt")") 2>"$scratch/job.err" ||
    fail "the columns' job: $(cat "$scratch/job.err")"
[ -e "$scratch/ran" ] && [ -f "$scratch/asked/results/mine.stream.columns.json" ] || fail "the columns' job measured nothing: $(cat "$scratch/job.err")"
rm "$scratch/ran"
run_report --collect "$scratch/asked"
[ "$status" -eq 0 ] || fail "--collect with the columns' job done: exit status $status: $(cat "$scratch/err")"
[ ! -e "$scratch/ran" ] || fail "--collect with the columns' job done ran the stream's command"
! grep -q -e "mine: its columns" -e "added to" "$scratch/err" || fail "--collect with the columns' job done: $(cat "$scratch/err")"
python3 - "$scratch/asked/report.json" <<'PY' || fail "--collect with the columns' job done: the stream's columns"
import json, sys
mine = [g for g in json.load(open(sys.argv[1]))["generators"] if g["name"] == "mine"][0]
assert mine["rate"]["problem"] is None and mine["rate"]["median"] > 0, mine["rate"]
assert mine["sample"]["problem"] is None and mine["picture"]["problem"] is None, mine["picture"]
PY
finish "battery none: ok"
