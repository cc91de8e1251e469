#!/bin/bash
# A seeded stream (--stream NAME=COMMAND with {seed} in it): the first
# seed's stream, and beside it its neighbouring seeds interleaved word by
# word, a row of its own that a generator whose nearby seeds overlap fails
# (SplitMix64's mix of a counter started at the seed), where the same
# generator seeded through SplitMix64 passes both. Each seed reaches its
# command as its digits, wherever {seed} stands in it.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
interleave=$3
writer=$4
command -v python3 >/dev/null || skip "python3 is not installed"
path=$here/fake_ent:$PATH

# A word of each seed's stream in turn: seeds 1 to 8, then 1 + 2^8, ..., 1 + 2^62.
got=$("$interleave" --word 8 -- "while :; do printf %s '{seed}'; done" | head -c 32 || true)
[ "$got" = "1234567826124124""1234567855612086" ] || fail "the seeds' first bytes: $got"
got=$("$interleave" --word 16 -- 'while :; do printf %s {seed}{seed}; done' | head -c 32 || true)
[ "$got" = "1122334455667788""2565162142102846" ] || fail "16-bit words: $got"
for arguments in "--word 24 -- x{seed}" "--word 8 -- x" "--word 8 x{seed}"; do
    status=0
    "$interleave" $arguments >/dev/null 2>"$scratch/err" || status=$?
    [ "$status" -eq 2 ] && grep -q "Try 'interleave_seeds --help'" "$scratch/err" || fail "$arguments: $status"
done
"$interleave" --word 8 -- 'head -c 3 /dev/zero; echo {seed} >/dev/null' >/dev/null 2>"$scratch/err" && fail "an ended stream"
grep -qF "interleave_seeds: the stream of seed 1 ended after 3 bytes" "$scratch/err" || fail "$(cat "$scratch/err")"

run_report --battery none --practrand none --epochs 1 --jobs 2 --to 2MiB --strict --detail --out "$scratch/s" \
    --stream "overlapping:64=$writer counter_mix {seed}" --stream "good:64=$writer counter_mix_splitmix {seed}"
[ "$status" -eq 3 ] || fail "exit status $status: $(cat "$scratch/err")"
python3 - "$scratch/s/report.json" "$writer" <<'PY' || fail "report.json: $(cat "$scratch/out")"
import json, sys
lines = {g["name"]: g for g in json.load(open(sys.argv[1]))["generators"]}
assert list(lines) == ["overlapping", "overlapping.seeds", "good", "good.seeds"], list(lines)
assert lines["overlapping"]["command"] == f"{sys.argv[2]} counter_mix 1", lines["overlapping"]["command"]
assert lines["overlapping"]["verdict"] == "PASSED", lines["overlapping"]["battery"]
seeds = lines["overlapping.seeds"]
assert seeds["verdict"] == "FAILED" and seeds["fails_at"] == 1048576, seeds["battery"]
assert seeds["seeds_of"] == "overlapping" and lines["overlapping"]["seeds_of"] is None
assert seeds["battery"]["sample"]["word_bits"] == 64, seeds["battery"]["sample"]
assert lines["good"]["verdict"] == "PASSED" and lines["good.seeds"]["verdict"] == "PASSED", lines["good.seeds"]
PY
grep -qF "seeds interleaved: overlapping's seeds 1 to 8 and 1 + 2^8," "$scratch/out" || fail "$(cat "$scratch/out")"
grep -qF "<dt>seeds interleaved</dt>" "$scratch/s/index.html" || fail "the page does not say the seeds"
finish "seeds: ok"
