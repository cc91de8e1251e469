#!/bin/bash
# csp_rand's failure on the screen: with a random source that cannot be
# opened, choosing csp_rand shows the failure message in one modal box for
# the whole run of failed draws. While the box is up nothing is plotted; once
# it is closed no other box comes, the passes go on, and every point lies at
# 0,0, the value a failed draw gives. A close request ends the program with
# exit code 0 after the box has been closed and while it is up.
# Usage: failure_message_test.sh RUNNER PROGRAM.
set -u
RUNNER=$1 program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/display.sh"
source "$here/pixels.sh"

# box: a window that the window manager manages beside the viewer's.
# It is moved to the top left corner, away from the viewer, since a
# screenshot of the viewer shows whatever lies on top of it.
find_box() {
    local id _
    box=
    while read -r id _; do
        if [ $((id)) != "$window" ]; then
            box=$((id))
            xdotool windowmove --sync "$box" 0 0 >/dev/null 2>&1
            return 0
        fi
    done < <(wmctrl -l 2>/dev/null)
    return 1
}

# origin_black: the first pixel of the client area is black.
origin_black() {
    shoot origin && [ "$(black_points origin 1 1 "$X" "$Y")" = 1 ]
}

# Closes the box from the keyboard, as its default button.
close_box() {
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || wmctrl -i -a "$box"
    xdotool key Return
}

# The viewer in the bottom right corner, the pointer (where FLTK puts its
# box) in the top left; csp_rand chosen and its box up, nothing plotted.
start_with_box() {
    start_program
    wait_for 60 find_window || fail "no window titled speckview appeared"
    wait_for 10 title_is speckview || fail "title at start '$(title)'"
    wmctrl -i -r "$window" -e 0,680,620,-1,-1
    xdotool mousemove 0 0
    sleep 1
    shoot idle && read -r W H X Y < <(client_area idle) || fail "no client area"
    choose 10 csp_rand
    wait_for 20 find_box || fail "no message box after choosing csp_rand"
    [ "$(title)" = "speckview: csp_rand  ${W}x${H}" ] || fail "title '$(title)' with the box up"
    shoot boxed && [ "$(black_points boxed "$W" "$H" "$X" "$Y")" = 0 ] || fail "points plotted with the box up"
}

start_display

# One box; once it is closed, points at 0,0 and no other box, also after a
# resize has wiped the area and titled the new size.
start_with_box
close_box
if ! wait_for 10 origin_black; then
    find_box && fail "another box after the first was closed"
    fail "no point at 0,0 after the box was closed"
fi
wait_for 5 find_box && fail "another box after the first was closed"
[ "$(black_points origin "$W" "$H" "$X" "$Y")" = 1 ] || fail "points other than 0,0"
old_size=${W}x${H}
wmctrl -i -r "$window" -e 0,-1,-1,$((W + 100)),$((H + 50))
wait_for 10 eval '! title_is "speckview: csp_rand  $old_size"' || fail "no new title after a resize"
titled_area() {
    shoot resized && read -r W H X Y < <(client_area resized) && [ "$(title)" = "speckview: csp_rand  ${W}x${H}" ]
}
wait_for 10 titled_area || fail "title '$(title)' after resizing to ${W}x${H}"
wait_for 10 origin_black || fail "no point at 0,0 after the resize"
find_box && fail "a box after the resize"
[ "$(black_points origin "$W" "$H" "$X" "$Y")" = 1 ] || fail "points other than 0,0 after the resize"
close_expect_zero "after the box was closed"

# The window closed while the box is up.
start_with_box
close_expect_zero "with the box up"
echo PASS
