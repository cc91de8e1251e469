#!/bin/bash
# A generator given as a file (--file NAME[:W]=PATH): each column and engine
# runs to the length the file holds and the rest say what they need. A
# sample file of sampledump's gets ent's figures, the same as ent gives on
# it, and nothing else; a short file not even those; a 3 MiB file is
# PASSED to 2 MiB, or, read as 32-bit words of a congruential generator,
# FAILED by [Low1/32]. A path is never shell: one whose name holds a quote
# and a command substitution is read as it stands, and runs nothing. A
# missing path or one that is no file is a usage error. dieharder's tests,
# which need more than these files hold, meet their end and say so.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
sampledump=$3
samplestream=$4
command -v ent >/dev/null || skip "ent is not installed"
command -v python3 >/dev/null || skip "python3 is not installed"
path=$PATH
files=$scratch/files
mkdir "$files"
(cd "$files" && "$sampledump" </dev/null >/dev/null)
head -c 1000 "$files/csp_rand.bin" >"$files/short.bin"
"$samplestream" csp_rand --bytes 3000000 >"$files/three.bin"
python3 "$here/lcg32.py" 2>/dev/null | head -c 3000000 >"$files/lcg.bin" || true
odd="$files/it's \$(touch pwned).bin"
cp "$files/three.bin" "$odd"

# Usage errors, before any work.
mkdir "$files/folder"
: >"$files/empty.bin"
while IFS='|' read -r argument message; do
    run_report --battery none "--file=$argument"
    [ "$status" -eq 2 ] || fail "--file $argument: exit status $status"
    grep -qF "prngreport: $message" "$scratch/err" || fail "--file $argument: $(cat "$scratch/err")"
done <<EOS
x=$files/none.bin|--file: cannot read $files/none.bin: No such file or directory
x=$files/folder|--file: $files/folder is not a regular file (a stream that does not end is a --stream)
x=$files/short.bin/x|--file: cannot read $files/short.bin/x: Not a directory
x=$files/empty.bin|--file: $files/empty.bin is empty
x:24=$files/short.bin|--file: the word width of "x" is "24", not 8, 16, 32 or 64
nameless|--file takes NAME=PATH or NAME:W=PATH, not "nameless"
EOS
if [ "$(id -u)" != 0 ]; then
    cp "$files/short.bin" "$files/locked.bin" && chmod 000 "$files/locked.bin"
    run_report --battery none --file "x=$files/locked.bin"
    [ "$status" -eq 2 ] || fail "an unreadable file: exit status $status"
    grep -qF "cannot read $files/locked.bin: Permission denied" "$scratch/err" || fail "unreadable: $(cat "$scratch/err")"
fi

battery=none
command -v dieharder >/dev/null && battery=brief
cd "$files"
run_report --battery "$battery" --epochs 1 --jobs 4 --practrand none --out "$scratch/f" \
    --file sample=csp_rand.bin --file short=short.bin --file three=three.bin --file "words:32=lcg.bin" \
    --file "odd=$odd"
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
[ ! -e "$files/pwned" ] && [ ! -e pwned ] || fail "a file's path was run as shell"
python3 - "$scratch/f/report.json" "$files" "$battery" <<'PY' || fail "report.json: $(cat "$scratch/out")"
import json, subprocess, sys
report, files, battery = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3]
lines = {g["name"]: g for g in report["generators"]}
def engine(name, which):
    return lines[name]["battery"]["sample"]["engines"][which]

sample = lines["sample"]
assert sample["file"] == f"{files}/csp_rand.bin" and sample["file_bytes"] == 1000000, sample
terse = subprocess.run(["ent", "-t", f"{files}/csp_rand.bin"], capture_output=True, text=True,
                       check=True).stdout.splitlines()[1].split(",")
s = sample["sample"]
got = [s["entropy"], s["chi_square"], s["mean"], s["monte_carlo_pi"], s["serial_correlation"]]
assert got == [float(v) for v in terse[2:]], (got, terse)
assert engine("sample", "streamtest")["problem"] == "needs 1048576 bytes, the file has 1000000", engine("sample", "streamtest")
assert sample["picture"]["problem"] == "needs 67108864 bytes, the file has 1000000", sample["picture"]
assert sample["verdict"] is None and sample["rate"]["problem"] is None, sample

assert lines["short"]["sample"]["problem"] == "needs 1000000 bytes, the file has 1000", lines["short"]["sample"]

three = lines["three"]
assert three["verdict"] == "PASSED" and three["tested_to"] == 2097152, (three["verdict"], three["tested_to"])
assert engine("three", "streamtest")["bytes_tested"] == 2097152, engine("three", "streamtest")
assert lines["odd"]["battery"]["sample"]["engines"]["streamtest"]["findings"] == \
    engine("three", "streamtest")["findings"]

words = lines["words"]
assert words["battery"]["sample"]["word_bits"] == 32 and words["verdict"] == "FAILED", words["battery"]["sample"]
assert [f for f in engine("words", "streamtest")["findings"] if f.startswith("[Low1/32]")], engine("words", "streamtest")

if battery == "brief":
    # Each of dieharder's brief tests draws more than 3,000,000 bytes.
    for name in ("sample", "three"):
        d = engine(name, "dieharder")
        assert d["verdict"] is None and d["tests"] == [], d
        assert d["too_short"] == f"each of its 9 tests needs more than {lines[name]['file_bytes']} bytes, " \
            f"the file has {lines[name]['file_bytes']}", d
PY
grep -A1 '^not run  *sample ' "$scratch/out" | grep -qxF '  streamtest not run: needs 1048576 bytes, the file has 1000000' ||
    fail "the table: $(cat "$scratch/out")"
row_of three | grep -Eq '^three +- +- ' || fail "the file's row: $(row_of three)"
grep -qF "PASSED to 2 MiB" "$scratch/out" || fail "the verdict's length: $(cat "$scratch/out")"
! grep -q '^  picture: ' "$scratch/out" || fail "a picture the file is too short for, said as a failure: $(cat "$scratch/out")"
grep -qF "$files/csp_rand.bin</code>, 1000000 bytes" "$scratch/f/index.html" || fail "the page does not name the file"

# The same command again resumes, even from another folder: the kept
# record of a dieharder test that met the file's end is a result too.
cd /
run_report --battery "$battery" --epochs 1 --jobs 4 --practrand none --out "$scratch/f" \
    --file "sample=$files/csp_rand.bin" --file "short=$files/short.bin" --file "three=$files/three.bin" \
    --file "words:32=$files/lcg.bin" --file "odd=$odd"
[ "$status" -eq 0 ] || fail "the run again: exit status $status: $(cat "$scratch/err")"
grep -q "engine runs already done" "$scratch/err" || fail "the run again resumed nothing: $(cat "$scratch/err")"
finish "files: ok"
