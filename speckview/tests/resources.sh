#!/bin/bash
# The Windows program carries one resource: menu 600 in US English. (windres
# reads an extended template back as a plain menu; menu_resource_test checks
# the template's form, built from the same file.)
# Usage: resources.sh RUNNER PROGRAM (no runner needed: the file is only read).
source "$(dirname "$0")/../../scripts/e2e.sh"

i686-w64-mingw32-windres -i "$program" -O rc -o "$scratch/all.rc" || fatal "windres cannot read $program"
[ "$(grep -c '^/\* Type:' "$scratch/all.rc")" = 1 ] || fail "other resources: $(grep '^/\* Type:' "$scratch/all.rc")"
grep -qx 'LANGUAGE 9, 1' "$scratch/all.rc" || fail "not English (United States)"
grep -qx '600 MENU' "$scratch/all.rc" || fail "no menu 600"
finish PASS
