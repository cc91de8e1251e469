#!/bin/bash
# csp_rand's failure on the screen: with a random source that cannot be
# opened, choosing csp_rand shows the failure message in a modal box. Each
# draw tries the refill again, so a point takes two boxes (x, then y); while
# a box is up nothing is plotted, and the point that follows lies at 0,0, the
# value a failed draw gives. Usage: failure_message_test.sh RUNNER PROGRAM.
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

start_display
start_program
wait_for 60 find_window || fail "no window titled speckview appeared"
wait_for 10 title_is speckview || fail "title at start '$(title)'"
# The viewer in the bottom right corner, the pointer (where FLTK puts its
# box) in the top left.
wmctrl -i -r "$window" -e 0,680,620,-1,-1
xdotool mousemove 0 0
sleep 1
shoot idle && read -r W H X Y < <(client_area idle) || fail "no client area"

choose 10 csp_rand
wait_for 20 find_box || fail "no message box after choosing csp_rand"
[ "$(title)" = "speckview: csp_rand  ${W}x${H}" ] || fail "title '$(title)' with the box up"
shoot boxed && [ "$(black_points boxed "$W" "$H" "$X" "$Y")" = 0 ] || fail "points plotted before the box was closed"

# The first box is x's; closing it brings y's, and only then the point.
close_box
wait_for 10 find_box || fail "no second box for y"
sleep 1
origin_black && fail "a point before the second box was closed"
for _ in 1 2 3; do
    close_box
    wait_for 5 origin_black && break
done
origin_black || fail "no point at 0,0 after the boxes were closed"
wait_for 10 find_box || fail "no box at the next point's draw"
[ "$(black_points origin "$W" "$H" "$X" "$Y")" = 1 ] || fail "points other than 0,0"
echo PASS
