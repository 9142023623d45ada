# shellcheck shell=bash disable=SC2154  # wid, shots and step are set by the sourcing script
# Watching the game's window and playing moves on it: screenshots at 1x with the
# countdown masked, waiting for the board to come to rest, and one key press a move,
# each seen by the game before the next. The sourcing script sets `wid` (the game's
# window), `shots` (where screenshots go), `step` and STEP_TIMEOUT, and sources
# session_support.sh (fail, game_running) and expected_frames.sh (differing_pixels,
# COUNTDOWN_RECT) first. Needs xdotool and ImageMagick.

readonly UNSEEN_PRESS_AFTER=3   # seconds after which an unchanged board means a press went unseen
readonly HOLD_AT_MOST=0.15      # seconds a move's key is held at most: half the 0.301 s after which a held key starts a second step
readonly STEADY_FOR=0.35        # seconds without change that mean a move and its vanishing are over
readonly TOLERANCE=4            # differing pixels (at 1x) still taken for a match

# shot NAME: the window at 1x (its pixels are whole squares of the scale), as a path;
# beside it the same with the countdown masked, as *.masked.png. Each shot has a file of
# its own, named by the time it was taken (it runs in a subshell, where no count would
# survive), so that two shots can be told apart.
shot() {
    local file
    printf -v file '%s/%s-%s.png' "$shots" "${EPOCHREALTIME//[!0-9]/}" "$1"
    convert "x:$wid" -sample 320x240 -write "$file" \
        -fill black -draw "rectangle $COUNTDOWN_RECT" "${file%.png}.masked.png" 2>/dev/null &&
        echo "$file"
}

same() { (($(differing_pixels "$1" "$2") <= TOLERANCE)); }

# steady_board: the board with the countdown masked, once it has not changed for
# STEADY_FOR seconds; echoes its path.
steady_board() {
    local deadline=$((SECONDS + STEP_TIMEOUT)) previous="" current
    while :; do
        current=$(shot "${step// /-}") || fail "no screenshot"
        current=${current%.png}.masked.png
        if [[ -n $previous ]] && same "$previous" "$current"; then
            echo "$current"
            return 0
        fi
        game_running || fail "the game ended"
        ((SECONDS < deadline)) || fail "the board did not come to rest within ${STEP_TIMEOUT}s"
        previous=$current
        sleep "$STEADY_FOR"
    done
}

# steady_board_unlike FRAME: the resting board once it is no longer FRAME (1x, masked).
steady_board_unlike() {
    local deadline=$((SECONDS + STEP_TIMEOUT)) current
    current=$(steady_board)
    while same "$current" "$1"; do
        ((SECONDS < deadline)) || fail "the screen stayed $(basename "$1")"
        current=$(steady_board)
    done
    echo "$current"
}

key_of() { case $1 in U) echo Up ;; D) echo Down ;; L) echo Left ;; R) echo Right ;; esac; }

# press_move KEY BOARD: holds KEY until the board is no longer BOARD (the game has seen
# the key and the robot has begun its step), and released after HOLD_AT_MOST seconds
# at the latest, so that a slow frame cannot miss the press nor a long hold make two steps.
press_move() {
    local timer current
    xdotool keydown "$1" sleep "$HOLD_AT_MOST" keyup "$1" &
    timer=$!
    while kill -0 "$timer" 2>/dev/null; do
        current=$(shot "${step// /-}-held") || continue
        if ! same "${current%.png}.masked.png" "$2"; then
            kill "$timer" 2>/dev/null || true
            xdotool keyup "$1"
            break
        fi
    done
    wait "$timer" 2>/dev/null || true
}

# play_moves MOVES BOARD: plays the letters U, D, L and R of MOVES from the resting board
# BOARD (1x, masked), each a press shorter than a step, the next once the board is at
# rest again; a press the game did not see is repeated, up to three times.
play_moves() {
    local moves=$1 board=$2 i key attempt pressed next
    for ((i = 0; i < ${#moves}; i++)); do
        step="move $((i + 1)) of ${#moves} (${moves:i:1})"
        key=$(key_of "${moves:i:1}")
        for attempt in 1 2 3; do
            press_move "$key" "$board"
            pressed=$SECONDS
            next=$(steady_board)
            until ! same "$next" "$board" || ((SECONDS - pressed >= UNSEEN_PRESS_AFTER)); do
                sleep 0.1
                next=$(steady_board)
            done
            ! same "$next" "$board" && break
            echo "$step: press $attempt of $key not seen, pressing again"
        done
        same "$next" "$board" && fail "three presses of $key were not seen"
        board=$next
    done
}
