#!/usr/bin/env bash
# Installs the game into a temporary prefix and plays it as a player would: the
# installed launcher, a fresh HOME, a virtual X server, sdl12-compat. Checks the
# window's scale, that the title is the game's own title frame enlarged with nearest
# pixels, that a still title presents no more frames and sleeps rather than spins, that clearing
# level 1 with its committed solution leaves progress 1 in the player's directory, that
# a second start resumes level 2 through "Enter Password", that a third fits the work
# area the desktop publishes, and that the install tree is byte for byte what was
# installed.
#   installed_game_test.sh BUILD_DIR SOURCE_DIR CAPTURE_BINARY FRAME_COUNTER
# Needs Xvfb, xdotool, ImageMagick and sdl12-compat (tools/install-deps.sh test).
set -euo pipefail

if (($# != 4)); then
    echo "usage: $0 BUILD_DIR SOURCE_DIR CAPTURE_BINARY FRAME_COUNTER" >&2
    exit 2
fi
build_dir=$(realpath "$1")
source_dir=$(realpath "$2")
capture=$(realpath "$3")
frame_counter=$(realpath "$4")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=tests/e2e/expected_frames.sh
source "$here/../e2e/expected_frames.sh"
# shellcheck source=tests/e2e/session_support.sh
source "$here/../e2e/session_support.sh"
# shellcheck source=tests/e2e/board_watch.sh
source "$here/../e2e/board_watch.sh"
need_caption

readonly STEP_TIMEOUT=30        # seconds one step may take to show its screen
readonly SCREEN=1000x800        # the largest whole scale that fits is 3
readonly WORK_AREA=0,0,600,500  # x,y,width,height published for the third start: only 1x fits
readonly MEASURE_FOR=3          # seconds the still title is watched for
readonly STILL_PERCENT=25       # of a core, far above a sleeping loop's (sanitized) cost
# The sanitized game. Where the launcher preloads sdl12-compat the sanitizers' runtime
# no longer comes first. Leaks are left to the X session test: what SDL 2 loads under
# sdl12-compat here (D-Bus, Mesa, modules already unloaded and so unnamed) keeps memory
# at exit that no library name could suppress.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export SDL_AUDIODRIVER=dummy

for tool in Xvfb xdotool xwininfo xprop import compare convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAILED: $tool is missing (tools/install-deps.sh test installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-installed.XXXXXX")
shots=$work/screenshots
mkdir -p "$shots" "$work/home"
wid="" step="install" classic_note=""

clean_up_on_exit

# ---- Install

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
# tree_state: every path below the prefix with its type, mode, size, time and content.
tree_state() {
    (cd "$prefix" && find . -printf '%p %y %m %s %T@ %l\n' | sort &&
        find . -type f -exec sha256sum {} + | sort -k2)
}
installed=$(tree_state)
player=$work/home/.local/share/kulibrix

step="expected frames"
make_expected_frames "$capture" "$source_dir" "$work/expected" || fail "could not make the expected frames"
moves=$(sed -n 's/^0 \([ULRD]*\)$/\1/p' "$source_dir/tools/solver/solutions.txt")
[[ -n $moves ]] || fail "tools/solver/solutions.txt has no solution for level 1"

# ---- The X server

step="X server"
start_x_server "$SCREEN"

# ---- Screenshots

scale=1

# wait_for_frame EXPECTED: until the window shows the frame EXPECTED (1x).
wait_for_frame() {
    local deadline=$((SECONDS + STEP_TIMEOUT)) current
    while :; do
        current=$(shot "${step// /-}") && same "$current" "$1" && return 0
        game_running || fail "the game ended before showing $(basename "$1")"
        ((SECONDS < deadline)) || fail "$(basename "$1") did not appear within ${STEP_TIMEOUT}s"
        sleep 0.05
    done
}

# start_game SCALE [VARIABLE=VALUE...]: the installed launcher, as from the desktop,
# with the frame counter preloaded (the launcher adds sdl12-compat after it).
start_game() {
    scale=$1; shift
    rm -f "$work/frames"
    env -u XDG_DATA_HOME HOME="$work/home" LD_PRELOAD="$frame_counter" FRAME_COUNT_FILE="$work/frames" "$@" \
        "$prefix/games/kulibrix" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    local windows
    windows=$(timeout "$STEP_TIMEOUT" xdotool search --sync --name "$CAPTION_PATTERN") ||
        fail "no window named '$CAPTION' appeared within ${STEP_TIMEOUT}s"
    wid=${windows%%$'\n'*}
    local size
    size=$(xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    [[ $size == "$((320 * scale))x$((240 * scale))" ]] ||
        fail "the window is $size, not $((320 * scale))x$((240 * scale)) (is the game on classic SDL 1.2? tools/install-deps.sh test installs sdl12-compat)"
    timeout "$STEP_TIMEOUT" xdotool windowfocus --sync "$wid" || fail "could not focus the game's window"
}

# title_is_enlarged: the whole window is the game's own title frame, each pixel a
# scale x scale square of one colour.
title_is_enlarged() {
    local deadline=$((SECONDS + STEP_TIMEOUT)) full="$work/title-${scale}x.png" count
    convert "$expected_dir/title.bmp" -sample "$((100 * scale))%" "$full"
    while :; do
        import -window "$wid" "$shots/title-${scale}x.png" 2>/dev/null &&
            count=$(differing_pixels "$shots/title-${scale}x.png" "$full") &&
            ((count <= TOLERANCE * scale * scale)) && return 0
        game_running || fail "the game ended before showing the title"
        ((SECONDS < deadline)) || fail "the title enlarged ${scale}x did not appear: $count pixels differ"
        sleep 0.1
    done
}

# leave_game: from the play screen back to the menu, down to Exit, and the exit status 0.
leave_game() {
    local deadline=$((SECONDS + STEP_TIMEOUT)) entry current
    xdotool key Escape
    while :; do
        current=$(shot "${step// /-}")
        for entry in 0 1 2 3; do
            same "$current" "$expected_dir/menu_$entry.bmp" && break 2
        done
        game_running || fail "the game ended before showing the menu"
        ((SECONDS < deadline)) || fail "ESC did not lead to the menu within ${STEP_TIMEOUT}s"
        sleep 0.05
    done
    while ((entry < 3)); do
        entry=$((entry + 1))
        xdotool key Down
        wait_for_frame "$expected_dir/menu_$entry.bmp"
    done
    xdotool key Control_L
    expect_clean_exit "confirming Exit" "the launcher"
}

# still_cost: "PRESENTS PERCENT", the frames the game presented and the share of a core
# it used over MEASURE_FOR seconds, from the counter's lines and the kernel's count of
# the game's CPU time.
still_cost() {
    local deadline=$((SECONDS + STEP_TIMEOUT))
    until [[ -s $work/frames ]]; do
        ((SECONDS < deadline)) || fail "the frame counter wrote nothing: is the game flipping frames?"
        sleep 0.1
    done
    local frames_before cpu_before frames_after cpu_after
    frames_before=$(wc -l <"$work/frames")
    cpu_before=$(awk '{ print $14 + $15 }' "/proc/$game_pid/stat")
    sleep "$MEASURE_FOR"
    frames_after=$(wc -l <"$work/frames")
    cpu_after=$(awk '{ print $14 + $15 }' "/proc/$game_pid/stat")
    echo "$((frames_after - frames_before)) $(((cpu_after - cpu_before) * 100 / ($(getconf CLK_TCK) * MEASURE_FOR)))"
}

# ---- First start: the launcher's own scale, level 1 cleared

step="first start"
start_game 3
step="title at 3x"
title_is_enlarged

# A still title presents nothing more once it is shown, and the loop sleeps out each
# refresh rather than spinning: a spinning loop takes a whole core.
step="still title"
cost=$(still_cost)
read -r presents percent <<<"$cost"
((presents <= 1)) || fail "the still title presented $presents frames in ${MEASURE_FOR}s"
((percent <= STILL_PERCENT)) || fail "the still title took $percent % of a core, not at most $STILL_PERCENT %"
echo "still title: $presents frames presented and $percent % of a core in ${MEASURE_FOR}s"

step="menu"
xdotool key space
wait_for_frame "$expected_dir/menu_0.bmp"
step="level 1"
for entry in 0 1; do mask_countdown "$expected_dir/menu_$entry.bmp" "$work/menu_$entry.masked.png"; done
mask_countdown "$expected_dir/play_level_1.bmp" "$work/level_1.masked.png"
xdotool key Control_L
started=$SECONDS
board=$(steady_board_unlike "$work/menu_0.masked.png")
same "$board" "$work/level_1.masked.png" || fail "Start Game did not show level 1"

play_moves "$moves" "$board"

step="progress written"
deadline=$((SECONDS + STEP_TIMEOUT))
until [[ $(od -An -tu1 "$player/data/password.ini" 2>/dev/null | tr -d ' \n') == 1 ]]; do
    ((SECONDS < deadline)) ||
        fail "data/password.ini holds '$(od -An -tu1 "$player/data/password.ini" 2>/dev/null)', not the byte 1"
    sleep 0.1
done

echo "level 1 cleared in ${#moves} moves, $((SECONDS - started)) s of its 100"

# The completion banner shows for 1.5 s, then the game goes on to level 2: its first
# frame, the one "Enter Password" must show, is a board at rest for longer than that.
step="level 2"
level_2=$(steady_board)
while :; do
    sleep 1.6
    later=$(steady_board)
    same "$later" "$level_2" && break
    ((SECONDS - started < 100 + STEP_TIMEOUT)) || fail "the board after level 1 did not come to rest"
    level_2=$later
done
cp "$level_2" "$work/level_2.masked.png"
same "$work/level_2.masked.png" "$work/level_1.masked.png" && fail "the level after level 1 looks like level 1"

step="leave after level 1"
leave_game

# ---- Second start: the player's own scale, resumed through Enter Password

step="second start"
start_game 2 SDL12COMPAT_WINDOW_SCALING=2
step="title at 2x"
title_is_enlarged
step="menu again"
xdotool key space
wait_for_frame "$expected_dir/menu_0.bmp"
xdotool key Down
wait_for_frame "$expected_dir/menu_1.bmp"
step="Enter Password"
xdotool key Control_L
board=$(steady_board_unlike "$work/menu_1.masked.png")
same "$board" "$work/level_2.masked.png" || fail "Enter Password did not resume at level 2"
step="leave after resuming"
leave_game

# ---- Third start: the desktop publishes a work area smaller than the screen

step="work area"
xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 0
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "${WORK_AREA//,/, }"
step="third start"
start_game 1
step="title at 1x"
title_is_enlarged
step="leave from the title"
leave_game

# ---- Where the system's SDL 1.2 is the classic library: the player's choice of it

step="classic SDL 1.2 lookup"
# ldconfig is in /usr/sbin, which a user's PATH may lack.
ldconfig=$(PATH=$PATH:/usr/sbin:/sbin command -v ldconfig) || fail "no ldconfig on PATH, in /usr/sbin or in /sbin"
# awk reads to the end: leaving early would end ldconfig by SIGPIPE, and the pipeline
# with it.
classic=$("$ldconfig" -p | awk '$1 == "libSDL-1.2.so.0" && !found { print $NF; found = 1 }')
if [[ -n $classic ]] && ! grep -q SDL12COMPAT_WINDOW_SCALING "$classic"; then
    step="classic SDL 1.2 start"
    start_game 1 LD_PRELOAD="$frame_counter:$classic"
    grep -q "${classic##*/}" "/proc/$game_pid/maps" || fail "the game did not load $classic"
    step="title on classic SDL 1.2"
    title_is_enlarged
    step="leave classic SDL 1.2"
    leave_game
    classic_note=", classic SDL 1.2 at 320x240"
fi

# ---- What stayed where

step="files"
[[ $(od -An -tu1 "$player/data/password.ini" | tr -d ' \n') == 1 ]] || fail "the progress changed on the second run"
[[ -s $player/config ]] || fail "no settings file in the player's directory"
[[ $(tree_state) == "$installed" ]] || fail "the install tree changed: $(diff <(echo "$installed") <(tree_state) | head -n 5)"

echo "installed game passed: 960x720, 640x480 and 320x240 windows with the title enlarged, a still title at $percent % of a core, level 1 cleared in ${#moves} moves, progress 1 resumed${classic_note:-}, install tree unchanged"
