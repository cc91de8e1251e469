# Sourced by the GUI tests: a display of their own (Xvfb with openbox), the
# program started on it, its title and menu, helpers that wait for a
# condition with a deadline, and cleanup of everything on every way out.

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/e2e.sh"
work=$scratch  # where the screenshots and the program's output go
xvfb_pid= openbox_pid= program_pid=

# Wine's own processes (its server and desktop) go with the display they
# were started on, so a program started while those of an earlier run without
# a display still linger gets no window. Each test waits for them to end
# before it starts, and again when it is done.
stop_wine() {
    if [ -n "${RUNNER:-}" ]; then
        WINEPREFIX=${WINEPREFIX:-$(dirname "$RUNNER")/../build/wineprefix} timeout 30 wineserver -w 2>/dev/null
    fi
}

cleanup() {
    local pid
    [ -n "$program_pid" ] && kill -CONT "$program_pid" 2>/dev/null
    for pid in $program_pid $openbox_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
    done
    for pid in $program_pid $openbox_pid $xvfb_pid; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    stop_wine
    # GUI_KEEP=DIR keeps the screenshots for a look after a failure.
    [ -n "${GUI_KEEP:-}" ] && cp -r "$work" "$GUI_KEEP"
}

# After a failure, the window as it was and what the program said.
show_failure() {
    [ "$failures" -gt 0 ] || return 0
    # import waits for a grab to end: a menu that stayed open holds one.
    if [ -n "${window:-}" ] && timeout 10 import -display "$DISPLAY" -window "$window" "$work/fail.png" 2>/dev/null; then
        cp "$work/fail.png" "/tmp/speckview-fail-$$.png" && echo "  screenshot: /tmp/speckview-fail-$$.png" >&2
    fi
    [ -s "$work/stderr" ] && sed 's/^/  stderr: /' "$work/stderr" >&2
}
on_exit show_failure
on_exit cleanup

# Nothing that follows a failed step of a GUI test can be trusted: each
# failure ends the test.
fail() {
    fatal "$@"
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

# start_display [WIDTHxHEIGHT]: the screen is 1280x1024 unless given.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=:$(head -n1 "$work/display")
    openbox --sm-disable >/dev/null 2>&1 &
    openbox_pid=$!
    wait_for 20 wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"
}

# Starts the program under test ($RUNNER may be empty) with its output kept.
start_program() {
    stop_wine
    $RUNNER "$program" >"$work/stdout" 2>"$work/stderr" </dev/null &
    program_pid=$!
}

# The program's window, found by its title: under Wine the X class is the
# executable's name, not the window class.
find_window() {
    window=$(xdotool search --onlyvisible --name '^speckview' 2>/dev/null | head -n1)
    [ -n "$window" ]
}

# True once the program has ended (an ended child stays a zombie until the
# script waits for it).
program_ended() {
    local stat
    stat=$(cat "/proc/$program_pid/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat:0:1}" = Z ]
}

title() {
    xdotool getwindowname "$window" 2>/dev/null
}

title_is() {
    [ "$(title)" = "$1" ]
}

title_starts() {
    [[ "$(title)" == "$1"* ]]
}

# choose ITEM NAME: picks the ITEM-th entry of "&Select" (from 1) with the
# keyboard, as Alt+S opens it with the first entry highlighted, and waits for
# its title; a key lost on a busy machine means another try with more time
# between the keys.
choose() {
    local item=$1 name=$2 pause keys
    for pause in 0.3 1 2; do
        xdotool windowactivate --sync "$window" >/dev/null 2>&1 || wmctrl -i -a "$window"
        xdotool key alt+s
        sleep "$pause"
        keys=()
        for _ in $(seq $((item - 1))); do keys+=(Down); done
        xdotool key --delay 60 "${keys[@]}" Return
        wait_for 5 title_starts "speckview: $name  " && return 0
        xdotool key Escape Escape
    done
    fail "choosing $name from the menu did not change the title (it is '$(title)')"
}

# close_expect_zero [WHEN]: a close request through the window manager, after
# which the program ends by itself with exit code 0.
close_expect_zero() {
    local when=${1:+ $1} status
    wmctrl -i -c "$window"
    wait_for 30 program_ended || fail "still running after the window was closed$when"
    wait "$program_pid"
    status=$?
    program_pid=
    [ "$status" = 0 ] || fail "exit code $status after the window was closed$when"
}
