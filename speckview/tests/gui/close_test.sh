#!/bin/bash
# A close request through the window manager ends speckview with exit code 0
# also while the menu "&Select" is up, opened from the keyboard or with the
# mouse (closing with nothing open is the end of viewer_gui_test.sh).
# Usage: close_test.sh RUNNER PROGRAM (RUNNER may be "").
set -u
RUNNER=$1 program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/display.sh"
source "$here/pixels.sh"

# The window, idle, with its client area measured once two pictures agree
# (it is placed and sized after it first appears).
start_viewer() {
    local last=
    start_program
    wait_for 60 find_window || fail "no window titled speckview appeared"
    wait_for 10 title_is speckview || fail "title at start '$(title)'"
    settled() {
        local seen=$last
        shoot idle && read -r W H X Y < <(client_area idle) && [ -n "$Y" ] && last="$W $H $X $Y" \
            && [ "$last" = "$seen" ]
    }
    wait_for 20 settled || fail "no client area"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || wmctrl -i -a "$window"
}

open_by_keyboard() { xdotool key alt+s; }
# "&Select" is the first entry of the menu bar, just above the client area.
open_by_mouse() { xdotool mousemove --window "$window" $((X + 15)) $((Y - 8)) click 1; }

# menu_up: the menu lies over the client area.
menu_up() {
    shoot_screen menu && [ "$(covered menu "$W" "$H" "$X" "$Y")" -gt 100 ]
}

# open_menu WAY: a key or a click lost on a busy machine means another try.
open_menu() {
    local _
    for _ in 1 2 3; do
        "open_by_$1"
        wait_for 5 menu_up && return 0
    done
    fail "no menu opened by the $1"
}

start_display
for way in keyboard mouse; do
    start_viewer
    open_menu "$way"
    close_expect_zero "with the menu opened by the $way up"
done
echo PASS
