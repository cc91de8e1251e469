#!/bin/bash
# A report with the stand-in ent: the table, report.json read back, the
# pictures decoded and checked against the JSON, and index.html.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
path=$here/fake_ent
# Without dieharder and RNG_test, streamtest alone judges, to a short length.
run_report --detail --battery none --epochs 1 --to 1MiB --practrand none --out "$scratch/report" original_nrandom pd_rand csp_rand
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"

# The table: its header, a line per generator in the order named, led by its
# verdict, and the count of their verdicts.
[ "$(grep -vc '^ ' "$scratch/out")" -eq 5 ] || fail "table: $(cat "$scratch/out")"
! awk 'length > 80' "$scratch/out" | grep -q . || fail "table wider than 80 columns: $(cat "$scratch/out")"
[ "$(row_names | tr '\n' ' ')" = "original_nrandom pd_rand csp_rand " ] ||
    fail "table rows: $(cat "$scratch/out")"
grep -Eq '^FAILED at 1 MiB +original_nrandom .* 0\.69 +-0\.0009 +FAILED +FAILED$' "$scratch/out" ||
    fail "original_nrandom's line: $(cat "$scratch/out")"
# Its short cycle shows in its white count, flagged below its line.
grep -A1 -E '^[^ ].* original_nrandom ' "$scratch/out" | grep -Eq '^  white: z \+6904\.8 at 512x512 FAILED, z \+[0-9.]+ at 4096x4096 FAILED$' ||
    fail "original_nrandom's white count: $(cat "$scratch/out")"
row_of csp_rand | grep -Eq '^csp_rand +[0-9]+\*? +[0-9]+ .* PASSED +PASSED$' || fail "csp_rand's cost: $(cat "$scratch/out")"
grep -Eq '^  sample streamtest FAILED at 1 MiB: ' "$scratch/out" || fail "streamtest's findings: $(cat "$scratch/out")"
[ "$(tail -n1 "$scratch/out")" = "2 FAILED, 1 PASSED of 3 generators" ] || fail "the count: $(cat "$scratch/out")"

python3 - "$scratch/report" <<'PY' || fail "report.json or the pictures"
import json, math, re, struct, sys, zlib
directory = sys.argv[1]
report = json.load(open(f"{directory}/report.json"))
assert report["schema"] == 3 and report["battery"] == "none" and report["epochs"] == 1, report
assert report["command_line"] == ["--detail", "--battery", "none", "--epochs", "1", "--to", "1MiB", "--practrand", "none",
                                  "--out", directory,
                                  "original_nrandom", "pd_rand", "csp_rand"], report["command_line"]
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", report["date"]), report["date"]
assert report["seconds"] > 0 and report["ent_version"] == "fake ent, test edition", report
assert [g["name"] for g in report["generators"]] == ["original_nrandom", "pd_rand", "csp_rand"]
by_name = {g["name"]: g for g in report["generators"]}

for g in report["generators"]:
    s = g["sample"]
    assert s["entropy"] == 7.999824 and s["chi_square"] == 243.386368 and s["mean"] == 127.322109, s
    assert abs(s["chi_square_p"] - 0.6889) < 1e-4 and abs(s["pi_error"] - 0.0013) < 0.00005, s
    assert abs(s["chi_square_q"] - 2 * (1 - s["chi_square_p"])) < 1e-12 and s["serial_error"] == 0.001, s
    assert s["serial_correlation"] == -0.00094 and s["problem"] is None, s
    b = g["battery"]
    expected = "PASSED" if g["name"] == "csp_rand" else "FAILED"
    for form in ("sample", "full"):
        engines = b[form]["engines"]
        assert engines["dieharder"]["tests"] == [] and engines["dieharder"]["problem"] == "not run", b
        assert engines["dieharder"]["verdict"] is None and engines["practrand"]["verdict"] is None, b
        assert engines["streamtest"]["verdict"] == b[form]["verdict"] == expected, b
    assert g["verdict"] == expected and (g["fails_at"] == 2**20 if expected == "FAILED" else g["fails_at"] is None), g

def pixels_of(name):
    data = open(f"{directory}/{name}", "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IHDR":
            assert struct.unpack(">IIBBBBB", data[at + 8:at + 21]) == (512, 512, 1, 0, 0, 0, 0)
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    pixels = bytearray()
    for y in range(512):
        line = raw[y * 65:(y + 1) * 65]
        assert line[0] == 0, "row filter"
        for byte in line[1:]:
            pixels.extend(0 if byte >> (7 - bit) & 1 else 1 for bit in range(8))
    return bytes(pixels)

def fnv1a(data):
    digest = 0xcbf29ce484222325
    for byte in data:
        digest = (digest ^ byte) * 0x100000001b3 % 2**64
    return digest

for name in ("original_nrandom", "csp_rand"):
    g = by_name[name]
    p = g["picture"]
    assert p["file"] == f"{name}.png" and p["spectrum_file"] == f"{name}.spectrum.png", g
    spectrum = open(f"{directory}/{p['spectrum_file']}", "rb").read(33)
    assert spectrum[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", spectrum[16:24]) == (256, 256), name
    pixels = pixels_of(p["file"])
    assert int(p["digest"], 16) == fnv1a(pixels), name
    assert p["white"] == pixels.count(0) / len(pixels) and p["count"]["white_pixels"] == pixels.count(0), name
    assert p["count"]["side"] == 512 and p["large"]["side"] == 4096 and p["large"]["points"] == 4096**2, p
# original_nrandom's points keep to the minimal standard's lines, y = 423 x
# + c mod 4096, so its spectrum's dots lie about the centre row.
def spectrum_pixels(name):
    data = open(f"{directory}/{name}.spectrum.png", "rb").read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    assert all(raw[y * 257] == 0 for y in range(256)), "row filter"
    return [raw[y * 257 + 1:(y + 1) * 257] for y in range(256)]
dark_rows = {y for y, row in enumerate(spectrum_pixels("original_nrandom")) if min(row) < 255}
assert dark_rows and dark_rows <= {126, 127, 128, 129}, dark_rows
# Drawn from the state at load although the cost was timed first.
assert by_name["original_nrandom"]["picture"]["digest"] == "74c3377f16699847"
assert by_name["original_nrandom"]["picture"]["white"] == 64740 / 512**2
# A uniform generator leaves e^-8 of the area white: 87.9 pixels, with a
# deviation of 9.4.
count = by_name["csp_rand"]["picture"]["count"]
assert abs(count["expected"] - 87.94) < 0.01 and abs(count["deviation"] - 9.37) < 0.01, count
assert abs(count["z"] - (count["white_pixels"] - count["expected"]) / count["deviation"]) < 1e-9, count
assert by_name["original_nrandom"]["picture"]["count"]["flagged"] is True
assert by_name["pd_rand"]["picture"]["file"] is None and by_name["pd_rand"]["picture"]["spectrum_file"] is None

for g in report["generators"]:
    c = g["cycles"]
    assert c["epochs"] == 1 and c["median"] == c["min"] == c["max"] == c["figures"][0] > 0, c
    assert c["unstable"] is False and c["problem"] is None, c
PY
[ ! -e "$scratch/report/pd_rand.png" ] && [ ! -e "$scratch/report/pd_rand.spectrum.png" ] || fail "pd_rand has no picture"

page=$scratch/report/index.html
[ "$(grep -c 'src="data:image/png;base64,' "$page")" -eq 4 ] || fail "index.html: two pictures and their spectra embedded"
grep -q 'fake ent, test edition' "$page" || fail "index.html: ent's version"
grep -q "Processor: $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | cut -c2-)" "$page" ||
    fail "index.html: the processor"
grep -q "Date: $(date +%Y-%m-%d)" "$page" || fail "index.html: the date"
echo "report files: ok"
