# shellcheck shell=bash disable=SC2034  # xvfb_display and xvfb_error are for the sourcing script
# A virtual X server for the whole-program tests, on a display number of its own choice.
# Xvfb left to find a free number itself (-displayfd alone) tries every number up to
# 65535 when it cannot create its socket (a /tmp/.X11-unix of the wrong owner or mode),
# writing five lines for each; named numbers are tried a few at a time instead, and a
# failure is one line. Needs Xvfb.

readonly XVFB_TRIES=5

# start_xvfb WIDTHxHEIGHT LOG WAIT: an X server of that size, ready within WAIT seconds
# on one of XVFB_TRIES display numbers, its messages in LOG. Sets xvfb_pid and
# xvfb_display (":N"); on failure returns 1 with one line in xvfb_error.
start_xvfb() {
    local size=$1 log=$2 wait=$3 tries number deadline
    xvfb_pid="" xvfb_display="" xvfb_error=""
    for ((tries = 1; tries <= XVFB_TRIES; tries++)); do
        # A number far from the few a desktop uses, and different for each try.
        number=$((200 + (RANDOM * 32768 + RANDOM) % 30000))
        : >"$log.display"
        Xvfb ":$number" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
            3>"$log.display" >"$log" 2>&1 &
        xvfb_pid=$!
        deadline=$((SECONDS + wait))
        until grep -qx "$number" "$log.display" 2>/dev/null; do
            if ! kill -0 "$xvfb_pid" 2>/dev/null || ((SECONDS >= deadline)); then
                kill "$xvfb_pid" 2>/dev/null || true
                wait "$xvfb_pid" 2>/dev/null || true
                xvfb_pid=""
                break
            fi
            sleep 0.05
        done
        if [[ -n $xvfb_pid ]]; then
            xvfb_display=:$number
            return 0
        fi
    done
    xvfb_error="no X server of $size on $XVFB_TRIES display numbers within ${wait}s each;"
    xvfb_error+=" its first line: $(grep -m 1 -v '^[[:space:]]*$' "$log" | cut -c 1-200)"
    return 1
}
