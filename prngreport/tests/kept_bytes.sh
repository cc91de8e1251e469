#!/bin/bash
# A kept result is the result of certain bytes: a --stream's command whose
# program changed between two runs into one folder (the same first 64 MiB,
# then zeros: past what the columns read, so that only the engines see it)
# is run again, with the cause said, where a run that finds the
# same bytes takes its results again and says so in the table and
# report.json; results kept without a digest of their bytes are run again,
# and so is a plan's job whose stream gives other bytes now.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
command -v python3 >/dev/null || skip "python3 is not installed"
mkdir "$scratch/bin"
ln -s "$here/../engines/tests/rng_test_stand_in" "$scratch/bin/RNG_test"
path=$here/fake_ent:$scratch/bin:$PATH
cd "$scratch"

good() {
    printf '#!/bin/sh\nexec python3 %q\n' "$here/counter_stream.py" >mygen
    chmod +x mygen
}
# A broken build: the same first 64 MiB, then zeros.
broken() {
    printf '#!/bin/sh\nexec python3 %q 67108864\n' "$here/counter_stream.py" >mygen
}
reused() {
    python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1])).get("reused", "none said")))' "$scratch/o/report.json"
}
run=(--battery none --epochs 1 --to 128MiB --strict --out "$scratch/o" --stream mine=./mygen)

good
run_report "${run[@]}"
[ "$status" -eq 0 ] || fatal "the first run: exit status $status: $(cat "$scratch/err")"

# Other bytes behind the same command: every result run again, as a fresh run.
broken
run_report "${run[@]}"
[ "$status" -eq 3 ] || fail "a broken build: exit status $status, not 3: $(cat "$scratch/out")"
! grep -q 'resuming' "$scratch/err" || fail "a broken build resumed: $(cat "$scratch/err")"
for engine in streamtest practrand; do
    grep -Eq "^prngreport: $scratch/o/results/mine\.stream\.$engine\.134217728\.json: the result of other bytes: the stream's first [0-9]+ bytes are not those it was made of \(SHA-256 [0-9a-f]{12}…, kept [0-9a-f]{12}…\); run again$" \
        "$scratch/err" || fail "a broken build, $engine: $(cat "$scratch/err")"
done
grep -Eq '^FAILED at 128 MiB +mine ' "$scratch/out" || fail "a broken build: $(cat "$scratch/out")"
[ "$(reused)" = "[]" ] || fail "a broken build reused $(reused)"

# The good build again: run again, as fresh, and nothing reused.
good
run_report "${run[@]}"
[ "$status" -eq 0 ] || fail "good again: exit status $status: $(cat "$scratch/err")"
[ "$(reused)" = "[]" ] || fail "good again reused $(reused)"

# The same bytes: read again, found the same, taken again.
run_report "${run[@]}"
[ "$status" -eq 0 ] || fail "the same bytes again: exit status $status: $(cat "$scratch/err")"
grep -qx 'resuming: 2 of 2 engine runs already done' "$scratch/err" || fail "the same bytes again: $(cat "$scratch/err")"
# (The line is wrapped to the table's width: read it whole.)
sed -n '/^reused: /,$p' "$scratch/out" | sed 's/^    / /' | tr -d '\n' |
    grep -Eqx 'reused: 2 results kept here by earlier runs, (of|from [0-9T:-]+Z to) [0-9T:-]+Z \(2 of a --stream.s command, their bytes read again and found the same\)' ||
    fail "the table does not say what it reused: $(cat "$scratch/out")"
python3 - "$scratch/o/report.json" <<'PY' || fail "report.json's reused: $(reused)"
import json, sys
reused = json.load(open(sys.argv[1]))["reused"]
assert sorted(r["key"] for r in reused) == ["mine.stream.practrand.134217728", "mine.stream.streamtest.134217728"], reused
assert all(r["bytes_checked"] and r["kept_at"].endswith("Z") for r in reused), reused
PY

# Results kept without a digest (by an older build) are run again, said once.
for kept in "$scratch"/o/results/*.json; do
    python3 - "$kept" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
del record["sha256"]
json.dump(record, open(sys.argv[1], "w"))
PY
done
run_report "${run[@]}"
[ "$status" -eq 0 ] || fail "kept without a digest: exit status $status: $(cat "$scratch/err")"
[ "$(grep -c 'digest' "$scratch/err")" -eq 1 ] &&
    grep -qx "prngreport: 2 kept results of a --stream's command were kept without a digest of the bytes it was made of (by an older build): run again" \
        "$scratch/err" || fail "kept without a digest: $(cat "$scratch/err")"
[ "$(reused)" = "[]" ] || fail "kept without a digest, reused $(reused)"

# A plan's job, run again by its line once its stream gives other bytes.
plan=(--battery none --epochs 1 --to 128MiB --plan "$scratch/p" --stream mine=./mygen)
run_report "${plan[@]}"
[ "$status" -eq 0 ] || fatal "--plan: exit status $status: $(cat "$scratch/err")"
line=$(grep -m1 streamtest "$scratch/p/jobs.txt")
job() {
    status=0
    PATH=$path sh -c "$line" >"$scratch/out" 2>"$scratch/err" || status=$?
}
job
[ "$status" -eq 0 ] || fail "the job: exit status $status: $(cat "$scratch/err")"
job
[ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] || fail "the job again, the same bytes: $status: $(cat "$scratch/err")"
broken
job
[ "$status" -eq 0 ] || fail "the job on other bytes: exit status $status: $(cat "$scratch/err")"
grep -q 'mine\.stream\.streamtest\.134217728\.json: the result of other bytes' "$scratch/err" ||
    fail "the job on other bytes: $(cat "$scratch/err")"
finish "kept_bytes: ok"
