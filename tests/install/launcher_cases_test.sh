#!/usr/bin/env bash
# The launcher against a table of players' homes: where the game is started, the links
# to the sounds, the exit status passed on, the window scaling it asks sdl12-compat
# for, and the bad cases, which must say what is wrong in one line, start nothing and
# leave every file of the player as it was. The game is replaced by a probe linked
# against the same SDL 1.2 that reports what the launcher prepared.
#   launcher_cases_test.sh BUILD_DIR PROBE_BINARY
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 BUILD_DIR PROBE_BINARY" >&2
    exit 2
fi
build_dir=$(realpath "$1")
probe=$(realpath "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-launcher.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
launcher=$prefix/games/kulibrix
sounds=$prefix/share/games/kulibrix/data
cp "$probe" "$prefix/lib/games/kulibrix/kulibrix"

# Permissions mean nothing to root: the cases run as an ordinary user then.
as_player=()
if (($(id -u) == 0)); then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
player_owns() { if ((${#as_player[@]})); then chown -R 65534:65534 "$@"; fi; }

# A stand-in for xdpyinfo, for the cases that give the display a size.
mkdir -p "$work/fake-bin"
cat >"$work/fake-bin/xdpyinfo" <<'EOF'
#!/bin/sh
echo "name of display:    $DISPLAY"
echo "  dimensions:    $FAKE_DISPLAY_SIZE pixels (100x100 millimeters)"
EOF
chmod 755 "$work/fake-bin/xdpyinfo"

# Which SDL 1.2 the probe ran on: sdl12-compat calls itself 1.2.50 or later.
on_compat() { [[ $(report sdl) =~ ^1\.2\.([0-9]+)$ ]] && ((BASH_REMATCH[1] >= 50)); }

failures=0
fail_case() { echo "FAILED: $case_name: $*" >&2; failures=$((failures + 1)); }

# snapshot DIR: every path below DIR with its type, mode and content.
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %l\n' | sort &&
        find . -type f -exec sha256sum {} + | sort -k2)
}

mkdir -m 1777 "$work/reports"
report_file=$work/reports/report
report() { sed -n "s/^$1=//p" "$report_file" 2>/dev/null; }

# run_launcher HOME_DIR ENV...: the launcher with only the given environment.
run_launcher() {
    local home=$1; shift
    rm -f "$report_file"
    status=0
    env -i PATH="$work/fake-bin:/usr/bin:/bin" PROBE_REPORT="$report_file" PROBE_STATUS=7 \
        ${home:+HOME="$home"} "$@" "${as_player[@]}" "$launcher" >"$work/out" 2>"$work/err" || status=$?
}

# ---- Preparations, one per case: each makes $1 (the case's directory) a player's home.

fresh() { mkdir -p "$1/home"; }
playing_before() {
    mkdir -p "$1/home/.local/share/kulibrix/data"
    printf '\005' >"$1/home/.local/share/kulibrix/data/password.ini"
    printf 'F' >"$1/home/.local/share/kulibrix/config"
    ln -s /nowhere/ball.wav "$1/home/.local/share/kulibrix/data/ball.wav"   # an old install's
    printf 'old copy' >"$1/home/.local/share/kulibrix/data/game.mod"
}
home_below_a_file() { printf 'not a directory' >"$1/file"; }
read_only_home() { mkdir -p "$1/home"; chmod 555 "$1/home"; }
read_only_player_dir() {
    playing_before "$1"
    chmod 555 "$1/home/.local/share/kulibrix" "$1/home/.local/share/kulibrix/data"
}
data_is_a_file() {
    mkdir -p "$1/home/.local/share/kulibrix"
    printf '\003' >"$1/home/.local/share/kulibrix/data"
    printf 'F' >"$1/home/.local/share/kulibrix/config"
}
sound_is_a_directory() { mkdir -p "$1/home/.local/share/kulibrix/data/menusel.wav"; }

# ---- Checks of a started game

started_in() {
    local dir=$1 name
    ((status == 7)) || fail_case "status $status, not the program's 7; stderr: $(cat "$work/err")"
    [[ $(report cwd) == "$dir" ]] || fail_case "started in '$(report cwd)', not $dir"
    for name in ball.wav complete.wav menusel.wav timesup.wav game.mod; do
        [[ -L $dir/data/$name && $(readlink "$dir/data/$name") == "$sounds/$name" ]] ||
            fail_case "data/$name is not a link to the installed $name"
        cmp -s "$dir/data/$name" "$sounds/$name" || fail_case "data/$name does not read as the installed file"
    done
}

# scaled_as SCALE METHOD PRELOAD: what the launcher asked for, by the SDL 1.2 in use;
# PRELOAD is the LD_PRELOAD the player set, or -.
scaled_as() {
    local scale=$1 method=$2 preload=$3
    if [[ -n $compat_installed ]]; then
        on_compat || fail_case "sdl12-compat is installed but the game ran on SDL $(report sdl)"
    fi
    if on_compat; then
        [[ $(report SDL12COMPAT_WINDOW_SCALING) == "$scale" ]] ||
            fail_case "window scaling '$(report SDL12COMPAT_WINDOW_SCALING)', not $scale"
        [[ $(report SDL12COMPAT_SCALE_METHOD) == "$method" ]] ||
            fail_case "scale method '$(report SDL12COMPAT_SCALE_METHOD)', not $method"
    else
        [[ $(report SDL12COMPAT_WINDOW_SCALING)$(report SDL12COMPAT_SCALE_METHOD) == "(unset)(unset)" ]] ||
            fail_case "scaling asked for on classic SDL $(report sdl)"
    fi
    if [[ $preload != - ]]; then
        [[ $(report LD_PRELOAD) == "$preload" || $(report LD_PRELOAD) == "$preload":* ]] ||
            fail_case "LD_PRELOAD '$(report LD_PRELOAD)' does not begin with the player's $preload"
    fi
}

# The system's own SDL 1.2, which a player may preload by name: classic on Debian 12,
# sdl12-compat on later releases.
system_sdl=$(ldd "$probe" | sed -n 's/^[[:space:]]*libSDL-1\.2\.so[^ ]* => \([^ ]*\) .*/\1/p' | sed -n 1p)
[[ -n $system_sdl ]] || { echo "the probe $probe loads no SDL 1.2" >&2; exit 1; }

# ---- The table. Each row: name | preparation | home (below the case's directory) |
# environment | expected status | what stderr must say (bad cases) | check (good cases).
# In environments, @ stands for the case's directory.
cases=(
    "fresh home|fresh|home||7||started_in @/home/.local/share/kulibrix; scaled_as 3 nearest -"
    "XDG_DATA_HOME|fresh|home|XDG_DATA_HOME=@/xdg|7||started_in @/xdg/kulibrix"
    "relative XDG_DATA_HOME is ignored|fresh|home|XDG_DATA_HOME=xdg|7||started_in @/home/.local/share/kulibrix"
    "progress, settings and an old install's links|playing_before|home||7||started_in @/home/.local/share/kulibrix; kept_player_files @"
    "display of 1920x1080|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080|7||scaled_as 4 nearest -"
    "display of 3840x2160|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=3840x2160|7||scaled_as 9 nearest -"
    "display smaller than the game|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=300x200|7||scaled_as 1 nearest -"
    "the player's scaling wins|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080 SDL12COMPAT_WINDOW_SCALING=2 SDL12COMPAT_SCALE_METHOD=linear|7||scaled_as 2 linear -"
    "the player's LD_PRELOAD is kept|fresh|home|LD_PRELOAD=libpthread.so.0|7||scaled_as 3 nearest libpthread.so.0"
    "no HOME|fresh|||1|HOME is not set|"
    "HOME below a file|home_below_a_file|file/home||1|cannot make the directory|"
    "read-only home|read_only_home|home||1|cannot make the directory|"
    "read-only player directory|read_only_player_dir|home||1|cannot write to|"
    "data is a file|data_is_a_file|home||1|data is not a directory|"
    "a sound's name taken by a directory|sound_is_a_directory|home||1|is a directory where|"
    "arguments|fresh|home|@ARGS@|2|takes no arguments|"
    "the gamepad asked for|fresh|home||7||pad_asked_as 1 1 0"
    "the player's gamepad settings win|fresh|home|KULIBRIX_GAMEPAD=0 SDL12COMPAT_USE_GAME_CONTROLLERS=0 SDL_GAMECONTROLLER_USE_BUTTON_LABELS=1|7||pad_asked_as 0 0 1"
    "the player's empty gamepad settings win|fresh|home|KULIBRIX_GAMEPAD= SDL12COMPAT_USE_GAME_CONTROLLERS= SDL_GAMECONTROLLER_USE_BUTTON_LABELS=|7||pad_asked_as '' '' ''"
    "the player's SDL 1.2 library decides|fresh|home|LD_PRELOAD=$system_sdl|7||pad_asked_as 1 1 0"
)

# pad_asked_as SWITCH CONTROLLERS LABELS: the gamepad settings the game got. On
# sdl12-compat they are the given ones; on classic SDL 1.2 the launcher sets none, so
# only what the player set (never in the table's classic cases) arrives.
pad_asked_as() {
    local name value expected=("$@") i=0
    for name in KULIBRIX_GAMEPAD SDL12COMPAT_USE_GAME_CONTROLLERS SDL_GAMECONTROLLER_USE_BUTTON_LABELS; do
        value=$(report "$name")
        if on_compat || [[ $environment == *"$name="* ]]; then
            [[ $value == "${expected[i]}" ]] || fail_case "$name '$value', not '${expected[i]}'"
        else
            [[ $value == "(unset)" ]] || fail_case "$name '$value' asked for on classic SDL $(report sdl)"
        fi
        i=$((i + 1))
    done
}

kept_player_files() {
    local dir=$1/home/.local/share/kulibrix
    [[ $(od -An -tu1 "$dir/data/password.ini" | tr -d ' ') == 5 ]] || fail_case "password.ini was changed"
    [[ $(cat "$dir/config") == F ]] || fail_case "config was changed"
}

# sdl12-compat is there when the system's SDL 1.2 is it (a probe run with nothing
# preloaded says so) or when it is installed in its private directory; the launcher
# must then always use it.
compat_installed=""
rm -f "$report_file"
env -i PROBE_REPORT="$report_file" "$probe" || true
if on_compat || compgen -G '/usr/lib/*/sdl12-compat/libSDL-1.2.so.0' >/dev/null; then
    compat_installed=yes
fi

number=0
for row in "${cases[@]}"; do
    IFS='|' read -r case_name prepare home environment expected message check <<<"$row"
    number=$((number + 1))
    dir=$work/case-$number
    mkdir -p "$dir"
    "$prepare" "$dir"
    player_owns "$dir"
    before=$(snapshot "$dir")
    read -r -a variables <<<"${environment//@/$dir}"
    if [[ $environment == @ARGS@ ]]; then
        rm -f "$report_file"; status=0
        env -i PATH=/usr/bin:/bin HOME="$dir/home" PROBE_REPORT="$report_file" \
            "${as_player[@]}" "$launcher" --fullscreen >"$work/out" 2>"$work/err" || status=$?
    else
        run_launcher "${home:+$dir/$home}" "${variables[@]}"
    fi
    if [[ -n $message ]]; then
        ((status == expected)) || fail_case "status $status, not $expected"
        [[ $(wc -l <"$work/err") -eq 1 ]] || fail_case "stderr is not one line: $(cat "$work/err")"
        grep -q -- "$message" "$work/err" || fail_case "stderr does not say '$message': $(cat "$work/err")"
        [[ ! -e $report_file ]] || fail_case "the game was started"
        [[ $(snapshot "$dir") == "$before" ]] || fail_case "files of the player changed"
    else
        eval "${check//@/$dir}"
    fi
done

((failures == 0)) || { echo "$failures failure(s) in ${#cases[@]} cases" >&2; exit 1; }
echo "launcher: ${#cases[@]} cases passed"
