#!/bin/bash
# Installs the package as a player would and checks it from the outside: apt installs
# it with what it depends on, the desktop entry and the metainfo pass their
# validators, and the desktop entry's Exec line opens the game's window in a virtual
# X server and the game ends cleanly. Run as root on a Debian system; it installs the
# validators and the X tools it needs.
#   packaging/check-installed-package.sh DEB
set -euo pipefail

if (($# != 1)) || [[ ! -f $1 ]]; then
    echo "usage: $0 DEB" >&2
    exit 2
fi
deb=$(realpath "$1")
readonly TIMEOUT=30
export DEBIAN_FRONTEND=noninteractive

work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-package.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
    local pid
    for pid in $game_pid $xvfb_pid; do
        if kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    if [[ -s $work/game.err ]]; then
        echo "--- the game's standard error:" >&2
        tail -n 20 "$work/game.err" >&2
    fi
    exit 1
}

echo "== apt-get install $deb"
apt-get update -qq
apt-get install -y "$deb"
apt-get install -y --no-install-recommends desktop-file-utils appstream xvfb xdotool x11-utils

installed=$(dpkg -L kulibrix)
desktop=$(grep -x '/usr/share/applications/[^/]*\.desktop' <<<"$installed") || fail "the package has no desktop entry"
metainfo=$(grep -x '/usr/share/metainfo/[^/]*\.metainfo\.xml' <<<"$installed") || fail "the package has no metainfo"

echo "== desktop-file-validate $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejected $desktop"
echo "== appstreamcli validate --pedantic --no-net $metainfo"
# Errors fail here; make deb judges the warnings (a missing homepage is expected until
# packaging/identity names one).
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 || true
cat "$work/appstream.log"
if grep -q '^E: ' "$work/appstream.log"; then fail "appstreamcli rejected $metainfo"; fi

# The Exec line without its field codes, as a desktop would run it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUick]//g')
[[ -n $exec_line ]] || fail "$desktop has no Exec line"

echo "== starting '$exec_line' from the desktop entry"
# -noreset: a server that resets when its last client leaves can drop classic SDL 1.2's
# second connection of its start.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((tries = 0; tries < TIMEOUT * 10; tries++)); do
    grep -qx '[0-9][0-9]*' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
mkdir "$work/home"
# A player's login PATH on Debian holds /usr/games; root's does not.
env -u XDG_DATA_HOME HOME="$work/home" PATH="$PATH:/usr/local/games:/usr/games" SDL_AUDIODRIVER=dummy \
    sh -c "exec $exec_line" \
    >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
windows=$(timeout "$TIMEOUT" xdotool search --sync --name '^Kulibrix') ||
    fail "no game window appeared within ${TIMEOUT}s"
wid=${windows%%$'\n'*}
xwininfo -id "$wid" | awk '/Width:|Height:/ {printf "window %s %s\n", $1, $2}'

# The game turns SIGTERM into a quit request and ends as from its menu.
sleep 1
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
((status == 0)) || fail "the game ended with status $status"
player=$work/home/.local/share/kulibrix
[[ -s $player/data/password.ini && -s $player/config ]] ||
    fail "no progress or settings file in the player's directory $player"
echo "installed package passed: installed, validated, started from its desktop entry, ended with status 0"
