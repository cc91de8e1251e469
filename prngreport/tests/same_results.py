# Exits non-zero unless two report.json files hold the same battery: every
# result's test, line, p and verdict and every re-test's p, stream by stream.
import json
import sys


def results(path):
    report = json.load(open(path))
    return [(g["name"], form, g["battery"][form]["verdict"], t["test"], t["line"], t["p"], t["verdict"],
             (t["rerun"] or {}).get("p"))
            for g in report["generators"] for form in ("sample", "full") for t in g["battery"][form]["engines"]["dieharder"]["tests"]]


first, second = results(sys.argv[1]), results(sys.argv[2])
if first != second or not first:
    print(f"{sys.argv[1]} and {sys.argv[2]} differ:", file=sys.stderr)
    for a, b in zip(first, second):
        if a != b:
            print(f"  {a}\n  {b}", file=sys.stderr)
    print(f"  {len(first)} against {len(second)} results", file=sys.stderr)
    sys.exit(1)
