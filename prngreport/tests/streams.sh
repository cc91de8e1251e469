#!/bin/bash
# A user's generator given as a stream (--stream NAME=COMMAND): a stream
# that cannot start, fails, ends early or is too slow is an error of its row
# while the rest is reported; the same generator built in and as a stream
# gives the same figures and p-values; the battery tells a good stream from
# a plainly bad one; the Windows build's crt_rand as a row, where that build
# and Wine are here.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
samplestream=$3
root=$(cd "$here/../.." && pwd)
command -v dieharder >/dev/null || skip "dieharder is not installed"
command -v ent >/dev/null || skip "ent is not installed"

# Streams that fail: the good row beside them is reported, the exit status is 1.
# The deadline leaves the good row time to read its 64 MiB on a loaded machine.
path=$here/fake_ent:/usr/bin:/bin
while IFS='|' read -r command problem; do
    run_report --detail --battery none --epochs 1 --timeout 5 --stream "bad=$command" --stream "good=cat /dev/urandom"
    [ "$status" -eq 1 ] || fail "'$command': exit status $status"
    table=$(tr -s ' \n' '  ' <"$scratch/out")
    grep -qF "rate: $problem" <<<"$table" || fail "'$command': no '$problem': $(cat "$scratch/out")"
    row_of good | grep -Eq '^good +- +[0-9]+ ' || fail "'$command': the good row: $(cat "$scratch/out")"
done <<'EOS'
no-such-command-here|the stream ended after 0 bytes (exit status 127: /bin/sh: 1: no-such-command-here: not found)
echo oops >&2; exit 3|the stream ended after 0 bytes (exit status 3: oops)
head -c 100000 /dev/zero|the stream ended after 100000 bytes (exit status 0)
sleep 100|the stream timed out after 5 s with 0 of its first 67108864 bytes in
EOS

# The same generator built in and as a stream: ent's figures and the
# battery's p-values of its sample stream are the same.
path=$PATH
run_report --epochs 1 --out "$scratch/twice" tesk_nrandom --stream "x=$samplestream tesk_nrandom"
[ "$status" -eq 0 ] || fail "twice: exit status $status: $(cat "$scratch/err")"
python3 - "$scratch/twice/report.json" <<'PY' || fail "twice: report.json"
import json, os, sys
built_in, stream = json.load(open(sys.argv[1]))["generators"]
assert stream["name"] == "x" and stream["command"].endswith("samplestream tesk_nrandom"), stream
assert built_in["sample"] == stream["sample"], (built_in["sample"], stream["sample"])
p = lambda g: [(t["test"], t["line"], t["p"]) for t in g["battery"]["sample"]["engines"]["dieharder"]["tests"]]
assert p(built_in) == p(stream) and len(p(stream)) == 10, (p(built_in), p(stream))
assert stream["battery"]["full"]["verdict"] is None and stream["cycles"]["median"] is None, stream
assert stream["rate"]["median"] > 0 and built_in["rate"]["median"] > 0
folder = os.path.dirname(sys.argv[1])
assert stream["picture"]["spectrum_file"] == "x.spectrum.png", stream["picture"]
assert os.path.getsize(os.path.join(folder, "x.spectrum.png")) > 0
PY

# The system's random source against 64 KiB of it repeated without end.
run_report --epochs 1 --stream "urandom=cat /dev/urandom" \
    --stream "block=head -c 65536 /dev/urandom >$scratch/block && while cat $scratch/block; do :; done"
[ "$status" -eq 0 ] || fail "urandom and block: exit status $status: $(cat "$scratch/err")"
row_of urandom | grep -Eq '^urandom .* PASSED +-$' || fail "urandom: $(cat "$scratch/out")"
row_of block | grep -Eq '^block .* FAILED +-$' || fail "block: $(cat "$scratch/out")"

# The design platform's own runtime: the Windows build's crt_rand, its
# sample figures those of that build's crtr.bin.
windows=$root/build/windows/bin
if [ -x "$windows/samplestream.exe" ] && [ -x "$windows/sampledump.exe" ] && command -v wine >/dev/null; then
    run_report --battery none --epochs 1 --out "$scratch/windows" \
        --stream "crt_rand@windows=$root/scripts/wine-run $windows/samplestream.exe crt_rand"
    [ "$status" -eq 0 ] || fail "crt_rand@windows: exit status $status: $(cat "$scratch/err")"
    mkdir "$scratch/files"
    (cd "$scratch/files" && "$root/scripts/wine-run" "$windows/sampledump.exe" </dev/null >/dev/null)
    python3 - "$scratch/windows/report.json" "$scratch/files/crtr.bin" <<'PY' || fail "crt_rand@windows: not crtr.bin's figures"
import json, subprocess, sys
sample = json.load(open(sys.argv[1]))["generators"][0]["sample"]
terse = subprocess.run(["ent", "-t", sys.argv[2]], capture_output=True, text=True, check=True).stdout.splitlines()[1]
assert sample["chi_square"] == float(terse.split(",")[3]), (sample, terse)
PY
else
    echo "the Windows build or Wine is not here: crt_rand@windows left out"
fi
finish "streams: ok"
