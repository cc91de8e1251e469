#!/bin/bash
# The default table of the suite's eleven fits a terminal of 80 by 30: a
# line a generator, below each that failed one line of why in words, and the
# count; --detail still says all each engine found. The page says each
# generator's why in its summary, and every engine's command that repeats a
# run by hand runs as written from the project's root and finds what the
# report found (RNG_test a stand-in here, which echoes what it is given).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
mkdir "$scratch/bin"
ln -s "$here/fake_ent/ent" "$scratch/bin/ent"
ln -s "$here/../engines/tests/rng_test_stand_in" "$scratch/bin/RNG_test"
path=$scratch/bin:/usr/bin:/bin
options=(--battery none --epochs 1 --to 1MiB)

run_report "${options[@]}" --out "$scratch/r"
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
lines=$(wc -l <"$scratch/out")
[ "$lines" -le 30 ] || fail "the table takes $lines lines: $(cat "$scratch/out")"
! awk 'length > 80' "$scratch/out" | grep -q . || fail "a line wider than 80 columns: $(cat "$scratch/out")"
[ "$(row_names | wc -l)" -eq 11 ] || fail "not eleven rows: $(cat "$scratch/out")"
[ "$(tail -n1 "$scratch/out")" = "10 FAILED, 1 PASSED of 11 generators" ] || fail "the count: $(cat "$scratch/out")"
# Each FAILED line has one line of why below it, in words, and no other.
awk '/^FAILED/ { failed = NR } /^  / { if (failed != NR - 1) bad = bad "\n" $0; else why++ }
     END { if (bad != "" || why != 10) { print why " lines of why" bad; exit 1 } }' "$scratch/out" ||
    fail "the lines of why: $(cat "$scratch/out")"
grep -A1 -E '^[^ ].* crt_rand ' "$scratch/out" | grep -qx '  the bits follow a short linear recurrence (sample streamtest)' ||
    fail "crt_rand's finding in words: $(cat "$scratch/out")"
! grep -q ', p = ' "$scratch/out" || fail "the engines' figures in the default table: $(cat "$scratch/out")"

# The same command with --detail resumes in the same folder and says it all.
cp "$scratch/out" "$scratch/brief"
run_report "${options[@]}" --out "$scratch/r" --detail
[ "$status" -eq 0 ] || fail "--detail: exit status $status: $(cat "$scratch/err")"
grep -q 'resuming' "$scratch/err" || fail "--detail ran the engines again: $(cat "$scratch/err")"
! awk 'length > 80' "$scratch/out" | grep -q . || fail "--detail: a line wider than 80 columns: $(cat "$scratch/out")"
grep -q '^  sample streamtest FAILED at 1 MiB: ' "$scratch/out" || fail "--detail: no findings: $(cat "$scratch/out")"
grep -q '^  white: z ' "$scratch/out" || fail "--detail: no white counts: $(cat "$scratch/out")"
# (The columns are measured again; the verdicts are the kept results'.)
verdicts() { grep -v '^ \|^reused: ' "$1" | awk '{ print substr($0, 1, 35), $(NF - 1), $NF }'; }
diff <(verdicts "$scratch/brief") <(verdicts "$scratch/out") >/dev/null ||
    fail "--detail changed the verdicts: $(cat "$scratch/out")"
# The χ², in its column, is not said again below it.
! grep -q 'chi2 q' "$scratch/out" || fail "--detail: the chi-square twice: $(cat "$scratch/out")"

# The page: a line of why below each failed generator's summary line.
[ "$(grep -c '<tr class="why">' "$scratch/r/index.html")" -eq 10 ] || fail "the page's lines of why"

# A stream of the user's beside the suite's, with RNG_test; its page names
# its command as what fed it, not samplestream.
run_report "${options[@]}" --battery none --out "$scratch/s" crt_rand --stream 'bad=yes | tr -d "\n"'
[ "$status" -eq 0 ] || fail "a stream: exit status $status: $(cat "$scratch/err")"
run_report --battery brief --epochs 1 --to 1MiB --practrand none --out "$scratch/alone" --stream 'good=cat /dev/urandom'
if command -v dieharder >/dev/null; then
    grep -q "fed over a pipe by each stream's own command" "$scratch/alone/index.html" ||
        fail "a stream's page: what fed it: $(grep -o 'fed [^<]*' "$scratch/alone/index.html")"
fi
! grep -q 'fed [^<]*<code>samplestream' "$scratch/alone/index.html" || fail "a stream's page: fed by samplestream"

# Every engine's command, run by hand from the project's root, finds what
# the report found: streamtest fails where the report says, RNG_test gets
# the arguments the report gave it.
root=$(cd "$(dirname "$program")/../../.." && pwd)
python3 - "$scratch/r/report.json" "$scratch/s/report.json" >"$scratch/commands" <<'PY' || fail "the commands in report.json"
import json, sys
for path in sys.argv[1:]:
    for g in json.load(open(path))["generators"]:
        for form in ("sample", "full"):
            for name, engine in g["battery"][form]["engines"].items():
                if engine["verdict"] is not None and name != "dieharder":
                    assert engine["command"], (g["name"], form, name)
                    # The report's own statistics join streamtest's results:
                    # a failure of theirs is not the program's to find.
                    own = any(f.startswith(("white count", "ent ")) for f in engine["findings"])
                    print(f'{name}\t{-1 if own else engine["fails_at"] or 0}\t{engine["command"]}')
PY
[ "$(wc -l <"$scratch/commands")" -ge 20 ] || fail "too few commands: $(cat "$scratch/commands")"
while IFS=$'\t' read -r engine fails_at command; do
    grep -qF "$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g; s/'"'"'/\&#39;/g' <<<"$command")" \
        "$scratch/r/index.html" "$scratch/s/index.html" || fail "not on the page: $command"
    said=$(cd "$root" && PATH=$path timeout 60 bash -c "$command" 2>&1) || true
    case $engine in
    streamtest)
        if [ "$fails_at" -lt 0 ]; then
            grep -Eq '^(fails at|no failure to) ' <<<"$said" || fail "$command: $said"
        elif [ "$fails_at" -eq 0 ]; then
            grep -q '^no failure to ' <<<"$said" || fail "$command: $said"
        else
            grep -q "^fails at $(printf '2^%d' "$(awk -v n="$fails_at" 'BEGIN { print int(log(n) / log(2) + 0.5) }')") bytes" <<<"$said" ||
                fail "$command: not failing at $fails_at: $said"
        fi ;;
    practrand)
        grep -q '^RNG = RNG_stdin[0-9]*, ' <<<"$said" && ! grep -q 'error reading' <<<"$said" || fail "$command: $said" ;;
    esac
done <"$scratch/commands"
finish "the table on a screen, and why: ok"
