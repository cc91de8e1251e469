#!/bin/bash
# index.html in a real browser, headless Chromium driven by chromedriver:
# the page of a report with the stand-in ent for all eleven generators, and
# the page of a report made by hand with every verdict and the longest
# lines (prngreport_page_sample, $3). At 1400 by 900 every summary line lies
# in the view; at 400 px wide nothing is wider than the screen.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_run.sh"
page_sample=$3

chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
chromedriver=${CHROMEDRIVER:-$(command -v chromedriver || true)}
[ -n "$chromium" ] && [ -x "$chromium" ] ||
    skip "Chromium is not installed (Debian: chromium; scripts/install-packages installs it)"
[ -n "$chromedriver" ] && [ -x "$chromedriver" ] || skip "chromedriver is not installed (Debian: chromium-driver)"
# Debian's selenium is for Debian's python3, which another python3 first on
# PATH may not see.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import selenium' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || skip "no python3 with selenium (Debian: python3-selenium)"

path=$here/fake_ent
run_report --battery none --epochs 1 --out "$scratch/report"
[ "$status" -eq 0 ] || fail "prngreport: exit status $status: $(cat "$scratch/err")"
"$page_sample" "$scratch/sample.html" || fail "prngreport_page_sample"

CHROMIUM=$chromium CHROMEDRIVER=$chromedriver "$python" "$here/page_in_chromium.py" "$scratch" \
    "$scratch/report/index.html" "$scratch/sample.html" || fail "the page in Chromium"
finish "the page in Chromium: ok"
