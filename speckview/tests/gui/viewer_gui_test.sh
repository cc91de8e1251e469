#!/bin/bash
# speckview in a real display with a window manager, driven from the
# keyboard and the window manager as a person would: Alt+S, Return choosing
# the first generator, the title against the client size measured on the
# screen, points that grow inside the client area only, a wiped area after a
# resize and after minimising, and exit code 0 after closing.
# Usage: viewer_gui_test.sh RUNNER PROGRAM (RUNNER may be "").
set -u
RUNNER=$1 program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/display.sh"
source "$here/pixels.sh"

# measure NAME: a screenshot and its client area in W H X Y.
measure() {
    shoot "$1" || return 1
    read -r W H X Y < <(client_area "$1") && [ -n "$Y" ]
}

# The title with the client size measured in the picture NAME.
expect_title_matches() {
    local name=$1 shot=$2
    measure "$shot" || fail "no screenshot"
    [ "$(title)" = "speckview: $name  ${W}x${H}" ] \
        || fail "title '$(title)', measured client area ${W}x${H} at $X,$Y"
}

# more_points_than COUNT SHOT: SHOT shows more black points than COUNT.
more_points_than() {
    shoot "$2" && points=$(black_points "$2" "$W" "$H" "$X" "$Y") && [ "$points" -gt "$1" ]
}

# frozen_shot NAME: a screenshot with the program held still, so that what it
# drew just before is not buried by what it draws while the picture is taken.
frozen_shot() {
    kill -STOP "$program_pid"
    shoot "$1"
    local status=$?
    kill -CONT "$program_pid"
    return $status
}

# titled_shot NAME GENERATOR: a frozen screenshot whose client area, once the
# window is mapped and painted again, has the size in the title.
titled_shot() {
    frozen_shot "$1" && read -r W H X Y < <(client_area "$1") && [ -n "$Y" ] \
        && [ "$(title)" = "speckview: $2  ${W}x${H}" ]
}

start_display
start_program
wait_for 60 find_window || fail "no window titled speckview appeared"
wait_for 10 title_is speckview || fail "title at start '$(title)'"

# Idle: a white client area and nothing plotted. The window is placed and
# sized after it first appears, so the area counts once two pictures agree.
idle_area=
settled() {
    local last=$idle_area
    measure idle && [ "$W" -gt 100 ] && [ "$H" -gt 100 ] && idle_area="$W $H $X $Y" && [ "$idle_area" = "$last" ]
}
wait_for 20 settled || fail "client area ${W:-?}x${H:-?} at ${X:-?},${Y:-?}"
[ "$(black_points idle $W $H $X $Y)" = 0 ] || fail "points before any choice"
title_is speckview || fail "title '$(title)' before any choice"

# Alt+S, Return: the first generator.
choose 1 original_nrandom

# A choice names the generator and the size; the points grow, inside only.
choose 3 tesk_nrandom
expect_title_matches tesk_nrandom first
[ "$W $H $X $Y" = "$idle_area" ] || fail "client area moved: $idle_area, then $W $H $X $Y"
first_points=$(black_points first $W $H $X $Y)
wait_for 30 more_points_than "$first_points" later || fail "points do not grow ($first_points)"
outside_unchanged idle later $W $H $X $Y || fail "the window changed outside its client area"

# A resize wipes the area, titles the new size and plots into all of it.
wait_for 90 more_points_than $((W * H / 2)) dense || fail "the area does not fill ($points points)"
old_w=$W old_h=$H dense_points=$points
wmctrl -i -r "$window" -e 0,-1,-1,$((old_w + 200)),$((old_h + 150))
wait_for 10 eval '! title_starts "speckview: tesk_nrandom  ${old_w}x${old_h}"' || fail "no new title after resize"
wait_for 10 titled_shot resized tesk_nrandom || fail "title '$(title)' after resize to ${W}x${H}"
[ "$W" -gt "$old_w" ] && [ "$H" -gt "$old_h" ] || fail "resize gave ${W}x${H}"
gone=$(vanished dense resized $old_w $old_h $X $Y)
[ "$gone" -gt $((dense_points / 2)) ] || fail "after resize only $gone of $dense_points points gone"
beyond() {
    shoot beyond && [ "$(black_points beyond $((W - old_w)) $((H - old_h)) $((X + old_w)) $((Y + old_h)))" -gt 0 ]
}
wait_for 30 beyond || fail "no points in the part the resize added"

# Another generator, further down the menu.
choose 9 pd_rand_base_mul
expect_title_matches pd_rand_base_mul switched

# Minimised: a size of 0 by 0; restored: the size again and a wiped area.
wait_for 30 more_points_than 2000 before_minimise || fail "too few points ($points)"
before_points=$points
xdotool windowminimize "$window"
wait_for 10 title_is "speckview: pd_rand_base_mul  0x0" || fail "title '$(title)' when minimised"
wmctrl -i -a "$window"
wait_for 10 title_is "speckview: pd_rand_base_mul  ${W}x${H}" || fail "title '$(title)' when restored"
wait_for 10 titled_shot restored pd_rand_base_mul || fail "title '$(title)' after restoring to ${W}x${H}"
gone=$(vanished before_minimise restored $W $H $X $Y)
[ "$gone" -gt $((before_points / 2)) ] || fail "after restoring only $gone of $before_points points gone"

# The operating system's source plots as well.
choose 10 csp_rand
expect_title_matches csp_rand entropy
wait_for 30 more_points_than 0 entropy_points || fail "csp_rand plots nothing"

# Closed through the window manager: exit code 0.
close_expect_zero
echo "PASS"
