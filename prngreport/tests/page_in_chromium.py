"""Opens each page given in headless Chromium and checks what a reader sees:
at 1400 by 900 every summary line inside the view, a screenshot of it, the
verdicts' colours apart and an unstable cost not in FAILED's; at 400 px (a
phone, which honours the viewport tag) nothing wider than the screen, with
every picture opened full size too; a picture opens without script; the page
loads nothing beside itself.

page_in_chromium.py SCRATCH PAGE...   (CHROMIUM and CHROMEDRIVER: the paths)
"""
import os
import pathlib
import struct
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

scratch, pages = sys.argv[1], sys.argv[2:]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ["CHROMIUM"]
    # No traffic of its own: this machine has no network, and a test should
    # not depend on one.
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync"):
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(dir=scratch))
    # Chromium will not start as root with its sandbox; a user keeps it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(os.environ["CHROMEDRIVER"]), options=options)


def open_at(driver, page, width, height, phone):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})
    driver.get(pathlib.Path(page).absolute().as_uri())


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: a PNG")
    return struct.unpack(">II", head[16:24])


SUMMARY_LINES = """
return [...document.querySelectorAll('table.summary tbody tr')].map(row => {
    const box = row.getBoundingClientRect();
    const verdict = row.querySelector('td.verdict .v');
    return {id: row.id, top: box.top, bottom: box.bottom, left: box.left, right: box.right,
            why: row.classList.contains('why'), verdict: verdict ? verdict.className : '',
            text: row.textContent.trim()};
});"""

OUTSIDE = """
return [...document.querySelectorAll('body *')]
    .filter(e => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
    .slice(0, 5).map(e => e.tagName + '.' + e.className + ': ' + (e.textContent || '').slice(0, 50));"""

COLOURS = """
const style = selector => {
    const e = document.querySelector(selector);
    return e ? [getComputedStyle(e).color, getComputedStyle(e).backgroundColor] : null;
};
return {passed: style('.v.passed'), suspect: style('.v.suspect'), failed: style('.v.failed'),
        error: style('.v.error'), unstable: style('td.unstable')};"""


def check_page(driver, page, number):
    name = pathlib.Path(page).name
    open_at(driver, page, 1400, 900, False)
    view = driver.execute_script("return [innerWidth, innerHeight, scrollX, scrollY]")
    check(view == [1400, 900, 0, 0], f"{name}: a 1400 by 900 view from the top, not {view}")
    rows = driver.execute_script(SUMMARY_LINES)
    lines = [row for row in rows if not row["why"]]
    # The eleven generators of the suite, and on the hand-made page one
    # stream given by its command beside them.
    expected = 11 if name == "index.html" else 12
    check(len(lines) == expected, f"{name}: {len(lines)} summary lines, expected {expected}")
    # Below each generator that failed, a line of why, in words.
    for line, after in zip(rows, rows[1:] + [None]):
        if "failed" in line["verdict"]:
            check(after is not None and after["why"] and len(after["text"]) > 20,
                  f"{name}: {line['id']} failed with no line of why below it")
    lines = rows
    for line in lines:
        check(line["top"] >= 0 and line["left"] >= 0 and line["bottom"] <= 900 and line["right"] <= 1400,
              f"{name}: {line['id']} lies outside the 1400 by 900 view: {line}")
    bottom = max((line["bottom"] for line in lines), default=0)
    print(f"{name}: at 1400 by 900 the summary ends at {bottom:.0f} px")
    shot = os.path.join(scratch, f"page-{number}-1400x900.png")
    driver.save_screenshot(shot)
    check(png_size(shot) == (1400, 900), f"{shot}: 1400 by 900")

    # Nothing but the page itself: no script, no style sheet or picture
    # from elsewhere.
    check(driver.execute_script("return document.scripts.length") == 0, f"{name}: a script")
    fetched = driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name).filter(n => !n.startsWith('data:'))")
    check(fetched == [], f"{name}: loads {fetched}")
    check(driver.execute_script("return document.querySelectorAll('a[href=\"report.json\"]').length") == 1,
          f"{name}: a link to report.json")

    colours = driver.execute_script(COLOURS)
    present = {k: v for k, v in colours.items() if v}
    verdict_backgrounds = [v[1] for k, v in present.items() if k != "unstable"]
    check(len(set(verdict_backgrounds)) == len(verdict_backgrounds), f"{name}: verdicts share a colour: {present}")
    if "unstable" in present and "failed" in present:
        check(not set(present["unstable"]) & set(present["failed"]),
              f"{name}: an unstable cost in FAILED's colours: {present}")

    # A thumbnail opens full size by a click, with no script.
    thumbnail = driver.execute_script("return document.querySelectorAll('details.picture img').length")
    if thumbnail:
        small = driver.execute_script("return document.querySelector('details.picture img').clientWidth")
        driver.execute_script("document.querySelector('details.picture summary').scrollIntoView()")
        driver.find_element("css selector", "details.picture summary").click()
        full = driver.execute_script("return document.querySelector('details.picture img').clientWidth")
        check(small < 256 and full == 512, f"{name}: a thumbnail {small} px wide opens {full} px wide")
    # Each spectrum shown pixel for pixel: its dots are single pixels.
    spectra = driver.execute_script(
        "return [...document.querySelectorAll('figure.spectrum img')].map(i => [i.clientWidth, i.clientHeight,"
        " i.naturalWidth, getComputedStyle(i).imageRendering])")
    check(spectra == [[256, 256, 256, "pixelated"]] * thumbnail, f"{name}: spectra {spectra[:3]}")

    open_at(driver, page, 400, 800, True)
    width = driver.execute_script("return [innerWidth, document.documentElement.scrollWidth]")
    check(width[0] == 400, f"{name}: a 400 px phone lays the page out {width[0]} px wide (no viewport tag?)")
    check(width[1] <= 400, f"{name}: {width[1]} px wide at 400: {driver.execute_script(OUTSIDE)}")
    driver.execute_script("document.querySelectorAll('details').forEach(d => d.open = true)")
    opened = driver.execute_script("return document.documentElement.scrollWidth")
    check(opened <= 400, f"{name}: {opened} px wide at 400 with the pictures open: {driver.execute_script(OUTSIDE)}")
    print(f"{name}: at 400 px the page is {width[1]} px wide, {opened} px with the pictures open")
    driver.save_screenshot(os.path.join(scratch, f"page-{number}-400.png"))


driver = start_browser()
try:
    for number, page in enumerate(pages):
        check_page(driver, page, number)
finally:
    driver.quit()
sys.exit(1 if failures else 0)
