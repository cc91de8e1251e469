#!/bin/bash
# The Windows program carries one resource: menu 600 in US English. (windres
# reads an extended template back as a plain menu; menu_resource_test checks
# the template's form, built from the same file.)
# Usage: resources.sh RUNNER PROGRAM (no runner needed: the file is only read).
set -u
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

i686-w64-mingw32-windres -i "$program" -O rc -o "$work/all.rc" || fail "windres cannot read $program"
[ "$(grep -c '^/\* Type:' "$work/all.rc")" = 1 ] || fail "other resources: $(grep '^/\* Type:' "$work/all.rc")"
grep -qx 'LANGUAGE 9, 1' "$work/all.rc" || fail "not English (United States)"
grep -qx '600 MENU' "$work/all.rc" || fail "no menu 600"

echo PASS
