#!/bin/bash
# A stream's word width (--stream NAME:W=COMMAND): a 32-bit congruential
# generator's weak low bits are folded out of each word, [Low1/32], only
# where the stream is read as 32-bit words; streamtest and RNG_test (a
# stand-in) are both given the width, and report.json and the page say it.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
command -v python3 >/dev/null || skip "python3 is not installed"
mkdir "$scratch/bin"
ln -s "$here/../engines/tests/rng_test_stand_in" "$scratch/bin/RNG_test"
path=$here/fake_ent:$scratch/bin:$PATH
lcg="python3 $here/lcg32.py"

# Both streams' engines at once, each streamtest child beside other runs:
# a child forked from the report's threads that started threads of its own
# hung in the sanitizers' allocator here.
run_report --battery none --epochs 1 --to 1MiB --out "$scratch/w" --stream "words:32=$lcg" --stream "bytes=$lcg"
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
python3 - "$scratch/w/report.json" <<'PY' || fail "report.json: $(cat "$scratch/out")"
import json, sys
words, as_bytes = json.load(open(sys.argv[1]))["generators"]
def folds(line, fold):
    return [f for f in line["battery"]["sample"]["engines"]["streamtest"]["findings"] if f.startswith(fold)]
assert words["name"] == "words" and words["battery"]["sample"]["word_bits"] == 32, words["battery"]["sample"]
assert as_bytes["battery"]["sample"]["word_bits"] == 8, as_bytes["battery"]["sample"]
assert words["battery"]["full"]["word_bits"] is None
assert folds(words, "[Low1/32]") and folds(words, "[Low8/32]"), words["battery"]["sample"]["engines"]
assert not [f for f in as_bytes["battery"]["sample"]["engines"]["streamtest"]["findings"] if "/32]" in f]
PY
grep -q 'RNG_stdin32' "$scratch/w/results/words.stream.practrand.1048576.json" || fail "RNG_test not given stdin32"
grep -q 'RNG_stdin8' "$scratch/w/results/bytes.stream.practrand.1048576.json" || fail "RNG_test not given stdin8"
grep -qF 'Read as 32-bit words' "$scratch/w/index.html" || fail "the page does not say the width"
finish "word_width: ok"
