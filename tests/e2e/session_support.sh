# shellcheck shell=bash disable=SC2154  # work, shots and step come from the sourcing script
# What every whole-session test needs around the game: stopping processes, one
# failure report, clean-up on every way out, and a virtual X server. The sourcing
# script sets `work` (its temporary directory), `shots` (where screenshots go),
# `step` (what it is doing now) and STEP_TIMEOUT before it calls these; the game's
# standard error is expected in $work/game.err.

# shellcheck source=tests/e2e/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

game_pid="" xvfb_pid="" failure_reported=""
# The game's window caption, which CMake passes from the project's version, and the
# same as an xdotool --name pattern; a script that looks for the window calls need_caption.
CAPTION=${KULIBRIX_CAPTION:-}
# shellcheck disable=SC2034  # used by the sourcing scripts
CAPTION_PATTERN="^${CAPTION//./\\.}\$"
need_caption() {
    [[ -n $CAPTION ]] || { echo "KULIBRIX_CAPTION must name the game's window caption" >&2; exit 2; }
}

is_zombie() { [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }

stop_process() {
    local pid=$1 tries
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((tries = 0; tries < 50; tries++)); do
        if ! kill -0 "$pid" 2>/dev/null || is_zombie "$pid"; then break; fi
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

game_running() { [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null && ! is_zombie "$game_pid"; }

# expect_clean_exit AFTER [WHO]: the game ends by itself within the step's time, with
# status 0; AFTER says after what, WHO names the process (the game, or its launcher).
expect_clean_exit() {
    local deadline=$((SECONDS + STEP_TIMEOUT)) status=0
    while game_running; do
        ((SECONDS < deadline)) || fail "the game did not end within ${STEP_TIMEOUT}s of $1"
        sleep 0.05
    done
    wait "$game_pid" || status=$?
    game_pid=""
    ((status == 0)) || fail "${2:-the game} ended with status $status"
}

session_cleanup() {
    local status=$?
    if [[ -n $game_pid ]]; then stop_process "$game_pid"; fi
    if [[ -n $xvfb_pid ]]; then stop_process "$xvfb_pid"; fi
    if ((status == 0)); then
        rm -rf "$work"
    elif [[ -z $failure_reported ]]; then
        echo "Stopped at step '$step' (status $status); files kept in $work" >&2
    fi
}

# Stops the game and the X server and removes $work after a pass, on every way out.
clean_up_on_exit() {
    trap session_cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

fail() {
    failure_reported=yes
    echo "FAILED at step '$step': $*" >&2
    echo "Screenshots kept in $shots, expected frames in $work/expected" >&2
    if [[ -s $work/game.err ]]; then
        echo "--- the game's standard error:" >&2
        tail -n 40 "$work/game.err" >&2
    fi
    exit 1
}

# start_x_server WIDTHxHEIGHT: a virtual X server (start_xvfb), exported as DISPLAY.
# -noreset: an X server resets when its last client leaves and drops connections that
# arrive meanwhile; classic SDL 1.2 connects, disconnects and connects again while it
# starts, so on a server with no other client its second connection may be dropped.
start_x_server() {
    start_xvfb "$1" "$work/xvfb.log" "$STEP_TIMEOUT" || fail "$xvfb_error"
    DISPLAY=$xvfb_display
    export DISPLAY
}
