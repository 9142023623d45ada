#!/usr/bin/env bash
# The launcher against a table of players' homes: where the game is started, the links
# to the sounds, the exit status passed on, the window scaling and the refresh pacing
# it asks sdl12-compat for, the silent restart without a sound device, and the bad
# cases, which must say what is wrong in one line, start nothing and leave every file of
# the player as it was. The game is replaced by a probe linked against the same SDL 1.2
# that reports what the launcher prepared; signals and a start without a sound device
# are tried on the probe and on the real game, and so is a start with no display. The
# launcher runs without the X utilities on its PATH; the desktops it measures are
# virtual X servers of each case's size.
#   launcher_cases_test.sh BUILD_DIR PROBE_BINARY SYSTEM_SDL FAKE_DESKTOP
# SYSTEM_SDL: the system's own SDL 1.2 library, which a player may preload by name
# (classic on Debian 12, sdl12-compat on later releases). FAKE_DESKTOP: the program that
# gives an X server's root window a desktop's work areas and window manager.
set -euo pipefail

if (($# != 4)); then
    echo "usage: $0 BUILD_DIR PROBE_BINARY SYSTEM_SDL FAKE_DESKTOP" >&2
    exit 2
fi
build_dir=$(realpath "$1")
probe=$(realpath "$2")
system_sdl=$3
fake_desktop=$(realpath "$4")
[[ -r $system_sdl ]] || { echo "no SDL 1.2 library at $system_sdl" >&2; exit 1; }

# shellcheck source=tests/e2e/virtual_display.sh
source "$(dirname "$0")/../e2e/virtual_display.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-launcher.XXXXXX")
x_server=""
stop_desktop() {
    if [[ -n $x_server ]]; then kill "$x_server" 2>/dev/null || true; wait "$x_server" 2>/dev/null || true; fi
    x_server=""
}
trap 'stop_desktop; chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
launcher=$prefix/games/kulibrix
sounds=$prefix/share/games/kulibrix/data
program=$prefix/lib/games/kulibrix/kulibrix
cp "$program" "$work/real-game"
cp "$probe" "$program"

# Permissions mean nothing to root: the cases run as an ordinary user then.
as_player=()
if (($(id -u) == 0)); then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
player_owns() { if ((${#as_player[@]})); then chown -R 65534:65534 "$@"; fi; }

readonly WAIT_LIMIT=30   # seconds a started game or X server may take to be ready

# The launcher's PATH: the system's programs without the X utilities, so the window's
# size can only come from what the game's own package brings.
x_utilities=(xprop xdpyinfo)
if dpkg-query -W -f='${Status}' x11-utils 2>/dev/null | grep -q 'install ok installed'; then
    mapfile -t -O 2 x_utilities < <(dpkg -L x11-utils | sed -n 's|^/usr/bin/||p')
    x_utilities+=(xprop xdpyinfo)
fi
mkdir -p "$work/bin"
for tool in /usr/bin/* /bin/*; do
    name=${tool##*/}
    [[ " ${x_utilities[*]} " == *" $name "* || -e $work/bin/$name ]] || ln -s "$tool" "$work/bin/$name"
done
if PATH=$work/bin command -v xprop >/dev/null || PATH=$work/bin command -v xdpyinfo >/dev/null; then
    echo "the launcher's PATH still holds an X utility" >&2
    exit 1
fi

# A display name no X server answers to: no lock file and no socket of its number.
absent_display=99
while [[ -e /tmp/.X$absent_display-lock || -e /tmp/.X11-unix/X$absent_display ]]; do
    absent_display=$((absent_display + 1))
done

# start_desktop: where the case's environment (the array variables) asks for an X
# screen, FAKE_DISPLAY_SIZE=WxH with FAKE_WORKAREA (x,y,width,height for each desktop),
# FAKE_DESKTOP (the current one) and FAKE_MANAGER (running, or ended with its
# announcement left behind), a virtual X server of that size showing that desktop,
# which the case's DISPLAY=:99 then names. Without FAKE_DISPLAY_SIZE, :99 names no server.
start_desktop() {
    local setting size="" areas=- desktop=- manager=none display=":$absent_display" kept=()
    for setting in "${variables[@]}"; do
        case $setting in
            FAKE_DISPLAY_SIZE=*) size=${setting#*=} ;;
            FAKE_WORKAREA=*) areas=${setting#*=} ;;
            FAKE_DESKTOP=*) desktop=${setting#*=} ;;
            FAKE_MANAGER=*) manager=${setting#*=} ;;
            *) kept+=("$setting") ;;
        esac
    done
    if [[ -n $size ]]; then
        start_xvfb "$size" "$work/xvfb.log" "$WAIT_LIMIT" || { fail_case "$xvfb_error"; return 1; }
        x_server=$xvfb_pid display=$xvfb_display
        DISPLAY=$display "$fake_desktop" "$areas" "$desktop" "$manager" ||
            { fail_case "the desktop could not be set up"; return 1; }
    fi
    variables=()
    for setting in ${kept[@]+"${kept[@]}"}; do
        [[ $setting == DISPLAY=:99 ]] && setting=DISPLAY=$display
        variables+=("$setting")
    done
}

# Which SDL 1.2 the probe ran on: sdl12-compat calls itself 1.2.50 or later.
on_compat() { [[ $(report sdl) =~ ^1\.2\.([0-9]+)$ ]] && ((BASH_REMATCH[1] >= 50)); }

failures=0
fail_case() { echo "FAILED: $case_name: $*" >&2; failures=$((failures + 1)); }

# snapshot DIR: every path below DIR with its type, mode and content. A directory a case
# closed to the player (only root may enter it) is listed with its mode, not entered.
snapshot() {
    (cd "$1" && find . \( -type d ! \( -readable -executable \) -printf '%p %y %m closed\n' -prune \) \
        -o -printf '%p %y %m %l\n' | sort &&
        find . -type d ! \( -readable -executable \) -prune -o -type f -exec sha256sum {} + | sort -k2)
}

mkdir -m 1777 "$work/reports"
report_file=$work/reports/report
runs_file=$work/reports/runs
report() { sed -n "s/^$1=//p" "$report_file" 2>/dev/null; }
runs() { if [[ -e $runs_file ]]; then wc -l <"$runs_file"; else echo 0; fi; }

# run_launcher HOME_DIR ENV...: the launcher with only the given environment, and the
# arguments in launcher_args.
launcher_args=()
run_launcher() {
    local home=$1; shift
    rm -f "$report_file" "$runs_file"
    status=0
    env -i PATH="$work/bin" PROBE_REPORT="$report_file" PROBE_RUNS="$runs_file" PROBE_STATUS=7 \
        ${home:+HOME="$home"} "$@" "${as_player[@]}" "$launcher" ${launcher_args[@]+"${launcher_args[@]}"} \
        >"$work/out" 2>"$work/err" || status=$?
}

# launcher_args_of_case: a case's LAUNCHER_ARGS=A,B,... (in the array variables) becomes
# the launcher's arguments A B ...; the other settings stay its environment.
launcher_args_of_case() {
    local setting kept=()
    launcher_args=()
    for setting in ${variables[@]+"${variables[@]}"}; do
        if [[ $setting == LAUNCHER_ARGS=* ]]; then
            IFS=, read -r -a launcher_args <<<"${setting#*=}"
        else
            kept+=("$setting")
        fi
    done
    variables=(${kept[@]+"${kept[@]}"})
}

# nothing_made_in HOME: the player's directory was not made.
nothing_made_in() { [[ ! -e $1/.local ]] || fail_case "the player's directory was made"; }

# passed_on ARGUMENTS: what the game was given, in one string.
passed_on() { [[ $(report args) == "$1" ]] || fail_case "the game got '$(report args)', not '$1'"; }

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
read_only_data() { playing_before "$1"; chmod 555 "$1/home/.local/share/kulibrix/data"; }
closed_data() { playing_before "$1"; chmod 000 "$1/home/.local/share/kulibrix/data"; }
# What a kill of launchers leaves: their temporary names, of one that has ended and of
# one still running (this script).
ended_launcher=$(sh -c 'echo $$')
leftovers_of_a_kill() {
    local player=$1/home/.local/share/kulibrix
    mkdir -p "$player/data"
    : >"$player/.output.launcher.$ended_launcher"
    ln -s /nowhere "$player/data/.ball.wav.launcher.$ended_launcher"
    : >"$player/.output.launcher.$$"
}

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

# scaled_as SCALE METHOD PRELOAD [PACING]: what the launcher asked for, by the SDL 1.2
# in use; PRELOAD is the LD_PRELOAD the player set, or -; PACING the expected
# SDL12COMPAT_SYNC_TO_VBLANK, 1 unless given. "(unset)" stands for a variable not set.
scaled_as() {
    local scale=$1 method=$2 preload=$3 pacing=${4:-1}
    ((status == 7)) || fail_case "status $status, not the program's 7; stderr: $(cat "$work/err")"
    if [[ -n $compat_installed ]]; then
        on_compat || fail_case "sdl12-compat is installed but the game ran on SDL $(report sdl)"
    fi
    if on_compat; then
        [[ $(report SDL12COMPAT_WINDOW_SCALING) == "$scale" ]] ||
            fail_case "window scaling '$(report SDL12COMPAT_WINDOW_SCALING)', not $scale"
        [[ $(report SDL12COMPAT_SCALE_METHOD) == "$method" ]] ||
            fail_case "scale method '$(report SDL12COMPAT_SCALE_METHOD)', not $method"
        [[ $(report SDL12COMPAT_SYNC_TO_VBLANK) == "$pacing" ]] ||
            fail_case "refresh pacing '$(report SDL12COMPAT_SYNC_TO_VBLANK)', not $pacing"
    else
        [[ $(report SDL12COMPAT_WINDOW_SCALING)$(report SDL12COMPAT_SCALE_METHOD)$(report SDL12COMPAT_SYNC_TO_VBLANK) == \
           "(unset)(unset)(unset)" ]] || fail_case "scaling or pacing asked for on classic SDL $(report sdl)"
    fi
    if [[ $preload != - ]]; then
        [[ $(report LD_PRELOAD) == "$preload" || $(report LD_PRELOAD) == "$preload":* ]] ||
            fail_case "LD_PRELOAD '$(report LD_PRELOAD)' does not begin with the player's $preload"
    fi
}

# ---- The table. Each row: name | preparation | home (below the case's directory) |
# environment | expected status | what stderr must say (bad cases) | check (good cases).
# In environments, @ stands for the case's directory.
cases=(
    "fresh home, no display|fresh|home||7||started_in @/home/.local/share/kulibrix; scaled_as '(unset)' nearest -"
    "XDG_DATA_HOME|fresh|home|XDG_DATA_HOME=@/xdg|7||started_in @/xdg/kulibrix"
    "relative XDG_DATA_HOME is ignored|fresh|home|XDG_DATA_HOME=xdg|7||started_in @/home/.local/share/kulibrix"
    "progress, settings and an old install's links|playing_before|home||7||started_in @/home/.local/share/kulibrix; kept_player_files @"
    "bare screen of 3840x2160|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=3840x2160|7||scaled_as 9 nearest -"
    "work area of 3840x2160, a window manager|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=3840x2160 FAKE_WORKAREA=0,0,3840,2160 FAKE_MANAGER=running|7||scaled_as 8 nearest -"
    "bare screen of 1920x1080|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080|7||scaled_as 4 nearest -"
    "1920x1080 with a 40 px panel|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080 FAKE_WORKAREA=0,0,1920,1040 FAKE_DESKTOP=0 FAKE_MANAGER=running|7||scaled_as 4 nearest -"
    "bare screen of 1366x768|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1366x768|7||scaled_as 3 nearest -"
    "1366x768 with a 27 px panel|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1366x768 FAKE_WORKAREA=0,0,1366,741 FAKE_DESKTOP=0 FAKE_MANAGER=running|7||scaled_as 2 nearest -"
    "1280x720, a window manager|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1280x720 FAKE_MANAGER=running|7||scaled_as 2 nearest -"
    "work area of the current desktop|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080 FAKE_WORKAREA=0,0,1920,1080,0,27,1366,741 FAKE_DESKTOP=1 FAKE_MANAGER=running|7||scaled_as 2 nearest -"
    "a current desktop without a work area|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080 FAKE_WORKAREA=0,0,1366,741 FAKE_DESKTOP=3 FAKE_MANAGER=running|7||scaled_as 2 nearest -"
    "bare screen of 640x480|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=640x480|7||scaled_as 2 nearest -"
    "bare screen of 800x480|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=800x480|7||scaled_as 2 nearest -"
    "bare screen of 854x480|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=854x480|7||scaled_as 2 nearest -"
    "bare screen of 480x320|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=480x320|7||scaled_as 1 nearest -"
    "640x480, a window manager|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=640x480 FAKE_MANAGER=running|7||scaled_as 1 nearest -"
    "640x480, a window manager's leftover announcement|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=640x480 FAKE_MANAGER=ended|7||scaled_as 2 nearest -"
    "display smaller than the game|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=300x200|7||scaled_as 1 nearest -"
    "display whose size cannot be read|fresh|home|DISPLAY=:99|7||scaled_as 3 nearest -"
    "Wayland display only|fresh|home|WAYLAND_DISPLAY=wayland-0|7||scaled_as 3 nearest -"
    "the player's scaling wins|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080 SDL12COMPAT_WINDOW_SCALING=2 SDL12COMPAT_SCALE_METHOD=linear|7||scaled_as 2 linear -"
    "the player's pacing wins|fresh|home|DISPLAY=:99 FAKE_DISPLAY_SIZE=1920x1080 SDL12COMPAT_SYNC_TO_VBLANK=0|7||scaled_as 4 nearest - 0"
    "the player's LD_PRELOAD is kept|fresh|home|DISPLAY=:99 LD_PRELOAD=libpthread.so.0|7||scaled_as 3 nearest libpthread.so.0"
    "no sound device: a silent start|fresh|home|PROBE_NO_SOUND=1 PROBE_CHATTER=no-such-card|7||silent_restart"
    "no sound device twice|fresh|home|PROBE_NO_SOUND=always|1||no_sound_passed_on 2"
    "no sound device, the player's driver|fresh|home|PROBE_NO_SOUND=1 SDL_AUDIODRIVER=alsa|1||no_sound_passed_on 1"
    "the game's own status 1|fresh|home|PROBE_STATUS=1|1||ran_once_with_status 1"
    "the game's own status 1 and what it said|fresh|home|PROBE_STATUS=1 PROBE_CHATTER=said|1||ran_once_with_status 1 said"
    "no HOME|fresh|||1|HOME is not set|"
    "relative HOME|fresh||HOME=relhome|1|is not an absolute path|"
    "HOME that does not exist|fresh||HOME=@/nowhere|1|is not a directory|"
    "read-only data|read_only_data|home||1|cannot write to .*/kulibrix/data,|"
    "data of mode 000|closed_data|home||1|cannot write to .*/kulibrix/data,|"
    "what a kill left|leftovers_of_a_kill|home||7||started_in @/home/.local/share/kulibrix; only_live_leftovers @"
    "HOME below a file|home_below_a_file|file/home||1|is not a directory|"
    "read-only home|read_only_home|home||1|cannot make the directory|"
    "read-only player directory|read_only_player_dir|home||1|cannot write to|"
    "data is a file|data_is_a_file|home||1|data is not a directory|"
    "a sound's name taken by a directory|sound_is_a_directory|home||1|is a directory where|"
    "an unknown argument|fresh|home|LAUNCHER_ARGS=--fullscreen|2|unknown argument '--fullscreen'; try kulibrix --help|"
    "--levels without its file|fresh|home|LAUNCHER_ARGS=--levels|2|--levels needs a file|"
    "--levels and more|fresh|home|LAUNCHER_ARGS=--levels,a,b|2|unknown argument 'b'|"
    "a relative levels file|fresh|home|LAUNCHER_ARGS=--levels,mine/my.kulibrix-levels|7||started_in @/home/.local/share/kulibrix; passed_on '--levels @/mine/my.kulibrix-levels'"
    "a file alone, as the desktop opens one|fresh|home|LAUNCHER_ARGS=mine.kulibrix-levels|7||passed_on '--levels @/mine.kulibrix-levels'"
    "an absolute levels file|fresh|home|LAUNCHER_ARGS=--levels,/srv/x.kulibrix-levels|7||passed_on '--levels /srv/x.kulibrix-levels'"
    "--help, answered before anything is made|fresh|home|LAUNCHER_ARGS=--help|7||passed_on --help; nothing_made_in @/home"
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

# ---- Checks of the start without a sound device

readonly NO_SOUND_NOTE="kulibrix: no sound device (No available audio device); playing without sound"

silent_restart() {
    ((status == 7)) || fail_case "status $status, not the silent start's 7; stderr: $(cat "$work/err")"
    (($(runs) == 2)) || fail_case "the game was started $(runs) times, not twice"
    [[ $(report SDL_AUDIODRIVER) == dummy ]] || fail_case "the second start had SDL_AUDIODRIVER '$(report SDL_AUDIODRIVER)'"
    [[ $(cat "$work/err") == "$NO_SOUND_NOTE" ]] || fail_case "stderr is not the one note: $(cat "$work/err")"
    [[ $(cat "$work/out") == "probe: played" ]] || fail_case "stdout is not the silent game's own: $(cat "$work/out")"
}

# no_sound_passed_on RUNS: the audio failure reaches the player as the game gave it.
no_sound_passed_on() {
    ((status == 1)) || fail_case "status $status, not the game's 1"
    (($(runs) == $1)) || fail_case "the game was started $(runs) times, not $1"
    [[ $(cat "$work/out") == "Unable to initialize audio: No available audio device" ]] ||
        fail_case "stdout is not the game's audio failure: $(cat "$work/out")"
    if (($1 == 2)); then
        [[ $(cat "$work/err") == "$NO_SOUND_NOTE" ]] || fail_case "stderr is not the one note: $(cat "$work/err")"
    else
        [[ ! -s $work/err ]] || fail_case "the launcher added to stderr: $(cat "$work/err")"
    fi
}

# ran_once_with_status STATUS [STDERR]: the game's status and output passed on unchanged.
ran_once_with_status() {
    ((status == $1)) || fail_case "status $status, not the game's $1"
    (($(runs) == 1)) || fail_case "the game was started $(runs) times, not once"
    [[ $(cat "$work/out") == "probe: played" && $(cat "$work/err") == "${2:-}" ]] ||
        fail_case "the game's output was changed: stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
}

only_live_leftovers() {
    local player=$1/home/.local/share/kulibrix
    [[ -z $(find "$player" -name "*.launcher.$ended_launcher") ]] || fail_case "an ended launcher's temporary is left"
    [[ -e $player/.output.launcher.$$ ]] || fail_case "a running launcher's temporary was removed"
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
env -i PROBE_REPORT="$report_file" "$probe" >/dev/null || true
if on_compat || compgen -G '/usr/lib/*/sdl12-compat/libSDL-1.2.so.0' >/dev/null; then
    compat_installed=yes
fi

number=0
for row in "${cases[@]}"; do
    IFS='|' read -r case_name prepare home environment expected message check <<<"$row"
    number=$((number + 1))
    dir=$work/case-$number
    mkdir -p "$dir"
    # Started there, so that a relative HOME would name a place below the case's directory.
    cd "$dir"
    "$prepare" "$dir"
    player_owns "$dir"
    before=$(snapshot "$dir") || { fail_case "the player's files could not be listed"; continue; }
    read -r -a variables <<<"${environment//@/$dir}"
    launcher_args_of_case
    start_desktop || { stop_desktop; continue; }
    run_launcher "${home:+$dir/$home}" ${variables[@]+"${variables[@]}"}
    stop_desktop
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

# ---- Signals sent to the launcher reach the game, which gets SIGINT and SIGQUIT as
# the launcher had them (a shell's background child would otherwise ignore both).


# start_waiting_launcher DIR DISPOSITION ENV...: the launcher in the background, started
# with SIGINT and SIGQUIT at DISPOSITION (default or ignored), once the probe waits.
start_waiting_launcher() {
    local dir=$1 disposition=$2; shift 2
    local signals=("--default-signal=INT,QUIT")
    [[ $disposition == default ]] || signals=("--ignore-signal=INT,QUIT")
    fresh "$dir"
    player_owns "$dir"
    rm -f "$report_file" "$runs_file"
    env -i "${signals[@]}" PATH="$work/bin" PROBE_REPORT="$report_file" \
        PROBE_RUNS="$runs_file" PROBE_STATUS=7 PROBE_WAIT=1 HOME="$dir/home" "$@" \
        "${as_player[@]}" "$launcher" >"$work/out" 2>"$work/err" &
    launcher_pid=$!
    local deadline=$((SECONDS + WAIT_LIMIT))
    until [[ $(report waiting) == yes ]]; do
        ((SECONDS < deadline)) || { fail_case "the game did not start: $(cat "$work/err")"; return 1; }
        sleep 0.05
    done
}

signal_cases=0
for signal in TERM INT HUP QUIT; do
    case_name="SIG$signal to the launcher"
    signal_cases=$((signal_cases + 1))
    start_waiting_launcher "$work/signal-$signal" default || continue
    [[ $(report SIGINT)/$(report SIGQUIT) == default/default ]] ||
        fail_case "the game got SIGINT $(report SIGINT) and SIGQUIT $(report SIGQUIT), not as the launcher had them"
    kill -s "$signal" "$launcher_pid"
    status=0
    wait "$launcher_pid" || status=$?
    ((status == 7)) || fail_case "status $status, not the game's 7"
    [[ $(report signal) == "$(kill -l "$signal")" ]] || fail_case "the game got signal '$(report signal)'"
done

case_name="SIGINT ignored by the one who started the launcher"
signal_cases=$((signal_cases + 1))
if start_waiting_launcher "$work/signal-ignored" ignored; then
    [[ $(report SIGINT)/$(report SIGQUIT) == ignored/ignored ]] ||
        fail_case "the game got SIGINT $(report SIGINT) and SIGQUIT $(report SIGQUIT), not ignored"
    kill -s TERM "$launcher_pid"
    status=0
    wait "$launcher_pid" || status=$?
    ((status == 7)) || fail_case "status $status after SIGTERM, not the game's 7"
fi

# SIGKILL to the launcher (the game, left running, is ended afterwards) leaves no
# temporary behind, neither in the temporary directory nor in the player's.
case_name="SIGKILL to the launcher"
signal_cases=$((signal_cases + 1))
mkdir -p "$work/killed-tmp"
chmod 1777 "$work/killed-tmp"
if start_waiting_launcher "$work/signal-KILL" default TMPDIR="$work/killed-tmp"; then
    kill -s KILL "$launcher_pid"
    wait "$launcher_pid" 2>/dev/null || true
    kill -s TERM "$(report pid)" 2>/dev/null || fail_case "the game was not left running"
    [[ -z $(ls -A "$work/killed-tmp") ]] || fail_case "left in the temporary directory: $(ls -A "$work/killed-tmp")"
    left=$(find "$work/signal-KILL" -name '*.launcher.*')
    [[ -z $left ]] || fail_case "left in the player's directory: $left"
fi

# ---- Two launchers started at the same moment for one player (a double click): both
# start their game, however their link-making interleaves.

readonly TOGETHER_ROUNDS=10
case_name="two launchers at once"
for ((round = 0; round < TOGETHER_ROUNDS; round++)); do
    dir=$work/together-$round
    fresh "$dir"
    player_owns "$dir"
    launchers=()
    for copy in 1 2; do
        env -i PATH="$work/fake-bin:/usr/bin:/bin" PROBE_REPORT="$dir/report-$copy" PROBE_STATUS=7 HOME="$dir/home" \
            "${as_player[@]}" "$launcher" >"$dir/out-$copy" 2>"$dir/err-$copy" &
        launchers+=($!)
    done
    for copy in 1 2; do
        status=0
        wait "${launchers[copy - 1]}" || status=$?
        ((status == 7)) || fail_case "round $round: launcher $copy ended with $status: $(cat "$dir/err-$copy")"
    done
    for name in ball.wav complete.wav menusel.wav timesup.wav game.mod; do
        [[ $(readlink "$dir/home/.local/share/kulibrix/data/$name") == "$sounds/$name" ]] ||
            fail_case "round $round: data/$name is not a link to the installed $name"
    done
    left=$(find "$dir/home" -name '*.launcher.*')
    [[ -z $left ]] || fail_case "round $round: left behind: $left"
done

# ---- The real game on a machine without a sound device, started as from the menu
# entry: no audio driver chosen, so the launcher starts it again silent.

case_name="the real game without a sound device"
cp "$work/real-game" "$program"
# Every audio back-end SDL tries finds nothing: no sound server's socket, no ALSA card
# (an empty configuration), no OSS device.
no_sound=$work/no-sound
mkdir -p "$no_sound"
: >"$no_sound/asound.conf"
chmod -R a+rX "$no_sound"
dir=$work/real-game-case
fresh "$dir"
player_owns "$dir"
player=$dir/home/.local/share/kulibrix
# The sanitized game: the launcher may preload sdl12-compat ahead of the sanitizers' runtime.
env -i --default-signal=INT,QUIT PATH=/usr/bin:/bin HOME="$dir/home" SDL_VIDEODRIVER=dummy \
    XDG_RUNTIME_DIR="$no_sound" PULSE_SERVER="unix:$no_sound/pulse" PIPEWIRE_REMOTE="$no_sound/pipewire" \
    ALSA_CONFIG_PATH="$no_sound/asound.conf" AUDIODEV="$no_sound/dsp" JACK_NO_START_SERVER=1 \
    ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 \
    "${as_player[@]}" "$launcher" >"$work/out" 2>"$work/err" &
launcher_pid=$!
deadline=$((SECONDS + WAIT_LIMIT))
until [[ -s $player/data/password.ini ]] && grep -q '^kulibrix: no sound device' "$work/err"; do
    if ! kill -0 "$launcher_pid" 2>/dev/null; then
        fail_case "the game ended: stdout '$(cat "$work/out")', stderr: $(cat "$work/err")"
        break
    fi
    if ((SECONDS >= deadline)); then
        fail_case "no silent start within ${WAIT_LIMIT}s (did the game find a sound device?); stderr: $(cat "$work/err")"
        break
    fi
    sleep 0.1
done
kill -s TERM "$launcher_pid" 2>/dev/null || true
status=0
wait "$launcher_pid" || status=$?
((status == 0)) || fail_case "status $status after SIGTERM, not 0"
if ! { [[ $(wc -l <"$work/err") == 1 ]] &&
    grep -qx 'kulibrix: no sound device (.*); playing without sound' "$work/err"; }; then
    fail_case "stderr is not the one note: $(cat "$work/err")"
fi
[[ ! -s $work/out ]] || fail_case "the first start's output was passed on: $(cat "$work/out")"
[[ -s $player/config ]] || fail_case "the silent game wrote no settings file"

# ---- The real game where no display can be had (a console, a board over ssh), as the
# menu entry starts it: it stops at once, and its line and status reach the terminal.

case_name="the real game with no display"
dir=$work/no-display-case
fresh "$dir"
player_owns "$dir"
status=0
env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$no_sound" \
    ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 \
    "${as_player[@]}" timeout 60 "$launcher" >"$work/out" 2>"$work/err" || status=$?
((status == 1)) || fail_case "status $status, not 1; stderr: $(cat "$work/err")"
[[ $(tail -n 1 "$work/err") == "Kulibrix: cannot show the game: the video driver "*"(see the README)" ]] ||
    fail_case "stderr does not end in the game's line: $(cat "$work/err")"
if [[ -n $compat_installed ]]; then
    # sdl12-compat lands on SDL 2's off-screen driver; the game's line is all there is.
    [[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == *"video driver offscreen shows the game to no one"* ]] ||
        fail_case "stderr is not the one line about the off-screen driver: $(cat "$work/err")"
fi
[[ ! -s $work/out ]] || fail_case "something was written on standard output: $(cat "$work/out")"

total=$((${#cases[@]} + signal_cases + 3))
((failures == 0)) || { echo "$failures failure(s) in $total cases" >&2; exit 1; }
echo "launcher: $total cases passed"
