#!/bin/bash
# Tools that hang, leave a process of their own holding the pipes, or print
# without end: each is an error of its row, with its reason, and the report
# goes on, ends and leaves nothing running. F below is a folder first on
# PATH that holds the stand-in.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
tag=hostile-$$-$RANDOM
# streamtest to a short length, RNG_test left out wherever it is.
engines=(--to 1MiB --practrand none)
dieharder=$(command -v dieharder) || skip "dieharder is not installed"


tool() {
    mkdir -p "$scratch/F"
    printf '#!/bin/bash\n%s\n' "$2" >"$scratch/F/$1"
    chmod +x "$scratch/F/$1"
}

# ent that hangs, prints without end, gives a chi-square of nan, or ends
# leaving a process of its own that holds its output open; the battery left
# out.
while IFS='|' read -r script expected_status expected_cell expected_problem; do
    rm -rf "$scratch/F"
    tool ent "$script"
    path=$scratch/F:/usr/bin:/bin
    PRNGREPORT_TEST_TAG=$tag run_report --battery none --epochs 1 --timeout 5 "${engines[@]}" tesk_nrandom
    [ "$status" -eq "$expected_status" ] || fail "ent '$script': exit status $status: $(cat "$scratch/err")"
    row_of tesk_nrandom | grep -Eq "^tesk_nrandom .* $expected_cell" || fail "ent '$script': $(cat "$scratch/out")"
    if [ -n "$expected_problem" ]; then
        grep -qF "prngreport: tesk_nrandom: $expected_problem" "$scratch/err" ||
            fail "ent '$script': no '$expected_problem': $(cat "$scratch/err")"
    fi
    case $script in
    "exec sleep"*) grep -qx 'prngreport: ent -u: timed out after 5 s' "$scratch/err" || fail "ent -u: $(cat "$scratch/err")" ;;
    esac
    [ -z "$(processes_tagged "$tag")" ] || fail "ent '$script': left running: $(processes_tagged "$tag")"
done <<EOS
exec sleep 987654|1|ERROR +ERROR|ent failed: timed out after 5 s
exec yes x|1|ERROR +ERROR|ent failed: ent wrote more than 1 MiB to its standard output
[ "\$1" = -u ] && exit 0; wc -c >/dev/null; echo 0,File-bytes,Entropy,Chi-square,Mean,Monte-Carlo-Pi,Serial-Correlation; echo 1,1000000,7.9,nan,127.5,3.14,0.001|1|ERROR +ERROR|ent failed: chi-square "nan" gives no p-value
[ "\$1" = -u ] && { echo left; exit 0; }; sleep 987654 & wc -c >/dev/null; echo 0,File-bytes,Entropy,Chi-square,Mean,Monte-Carlo-Pi,Serial-Correlation; echo 1,1000000,7.9,250,127.5,3.14,0.001|0|0\.58 +\+0\.0010|
EOS

# dieharder that hangs even at its version query: the report still ends
# (exit 1 without the battery too), the battery's tests are errors of their
# row, and streamtest's failure of pd_rand stands beside them.
rm -rf "$scratch/F"
tool dieharder 'exec sleep 987654'
path=$scratch/F:$here/fake_ent:/usr/bin:/bin
PRNGREPORT_TEST_TAG=$tag run_report --detail --battery none --epochs 1 --timeout 1 "${engines[@]}" --out "$scratch/hang" pd_rand
[ "$status" -eq 1 ] || fail "hanging dieharder, no battery: exit status $status"
python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["problems"] == ["dieharder -l: timed out after 1 s"]' \
    "$scratch/hang/report.json" || fail "hanging dieharder, no battery: report.json"
PRNGREPORT_TEST_TAG=$tag run_report --detail --battery brief --epochs 1 --timeout 1 "${engines[@]}" --out "$scratch/hang_brief" pd_rand
[ "$status" -eq 1 ] || fail "hanging dieharder: exit status $status"
grep -q '^prngreport: dieharder -l: timed out after 1 s$' "$scratch/err" || fail "hanging dieharder: $(cat "$scratch/err")"
row_of pd_rand | grep -Eq '^pd_rand .* FAILED +FAILED$' || fail "hanging dieharder: $(cat "$scratch/out")"
python3 - "$scratch/hang_brief/report.json" <<'PY' || fail "hanging dieharder: report.json"
import json, sys
battery = json.load(open(sys.argv[1]))["generators"][0]["battery"]
dieharder = battery["sample"]["engines"]["dieharder"]
assert dieharder["verdict"] is None and dieharder["problem"].startswith("stopped: test 0: timed out after 1 s"), dieharder
assert battery["sample"]["engines"]["streamtest"]["verdict"] == battery["sample"]["verdict"] == "FAILED", battery
PY
tr -s ' \n' '  ' <"$scratch/out" |
    grep -qF ' sample dieharder ERROR: stopped: test 0: timed out after 1 s; and 8 more of its 9 tests ' ||
    fail "hanging dieharder: $(cat "$scratch/out")"
[ -z "$(processes_tagged "$tag")" ] || fail "hanging dieharder: left running: $(processes_tagged "$tag")"

# dieharder that gives one result for every test, whatever it was asked, on
# a generator streamtest passes to 1 MiB.
rm -rf "$scratch/F"
birthdays='echo "   diehard_birthdays,   0,     100,0.50000000,  PASSED  "'
tool dieharder '[ "$1" = -l ] && exec '"$dieharder"' -l; head -c 4096 >/dev/null; '"$birthdays"
PRNGREPORT_TEST_TAG=$tag run_report --detail --battery brief --epochs 1 "${engines[@]}" --out "$scratch/foreign" csp_rand
[ "$status" -eq 1 ] || fail "foreign results: exit status $status"
row_of csp_rand | grep -Eq '^csp_rand .* ERROR +ERROR$' || fail "foreign results: $(cat "$scratch/out")"
tr -s ' \n' '  ' <"$scratch/out" |
    grep -qF ' sample dieharder ERROR: wrong result: test 4 gave one of diehard_birthdays (ntuple 0);' ||
    fail "foreign results: $(cat "$scratch/out")"
python3 - "$scratch/foreign/report.json" <<'PY' || fail "foreign results: report.json"
import json, sys
battery = json.load(open(sys.argv[1]))["generators"][0]["battery"]
for stream in ("sample", "full"):
    tests = battery[stream]["engines"]["dieharder"]["tests"]
    assert [t["test"] for t in tests] == ["diehard_birthdays"], battery[stream]
    assert battery[stream]["verdict"] is None and battery[stream]["engines"]["streamtest"]["verdict"] == "PASSED", battery
PY

# dieharder that reads nothing of its stream and passes: no result, for
# any test.
tool dieharder '[ "$1" = -l ] && exec '"$dieharder"' -l; '"$birthdays"
PRNGREPORT_TEST_TAG=$tag run_report --detail --battery brief --epochs 1 "${engines[@]}" csp_rand
[ "$status" -eq 1 ] || fail "dieharder that reads nothing: exit status $status"
tr -s ' \n' '  ' <"$scratch/out" |
    grep -qF ' sample dieharder ERROR: no result: test 0: dieharder gave results having read none of the stream;' ||
    fail "dieharder that reads nothing: $(cat "$scratch/out")"

# A stream's command with a comment, a ';', an '&' and quotes: a suspect
# result's re-test past its first bytes runs the command whole, and settles
# it; the page's command to repeat it by hand is the same whole command.
path=$here/../engines/dieharder/tests/dieharder_stand_in:$here/fake_ent:/usr/bin:/bin
command="true; cat /dev/urandom & wait # it's \"mine\""
BATTERY_STAND_IN=suspect run_report --battery brief --epochs 1 "${engines[@]}" --out "$scratch/whole" \
    --stream "mine=$command"
[ "$status" -eq 0 ] || fail "a command of shell words: exit status $status: $(cat "$scratch/err")"
python3 - "$scratch/whole/report.json" <<'PY' || fail "a command of shell words: its re-test"
import json, sys
dieharder = json.load(open(sys.argv[1]))["generators"][0]["battery"]["sample"]["engines"]["dieharder"]
test = next(t for t in dieharder["tests"] if t["test"] == "diehard_birthdays")
assert test["rerun"] is not None and test["rerun"]["problem"] is None, test
assert test["rerun"]["skip"] > 0 and test["rerun"]["assessment"] == "PASSED" and test["verdict"] == "PASSED", test
PY
python3 - "$scratch/whole/index.html" "$command" <<'PY' || fail "a command of shell words: the page's re-test"
import html, re, shlex, sys
commands = [html.unescape(c) for c in re.findall(r"<code>([^<]*)</code>", open(sys.argv[1]).read())]
words = [shlex.split(c) for c in commands if " dieharder " in c]
whole = ["/bin/sh", "-c", sys.argv[2], "|"]
assert any(w[:6] == whole + ["tail", "-c"] for w in words), [c for c in commands if "tail" in c]
assert any(w[:5] == whole + ["dieharder"] for w in words), commands
PY
finish "hostile tools: ok"
