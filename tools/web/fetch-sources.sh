#!/usr/bin/env bash
# Fetches the pinned Debian source packages that the browser build compiles, into
# build/web-deps/src/, and applies the browser build's patches of them
# (src/web/patches/PACKAGE-*.patch), through an apt configuration of its own: its own sources list,
# state and cache below build/, the machine's /etc/apt left alone. apt checks every
# file against the release's signature (Debian's keyring) and the .dsc's sums.
#   tools/web/fetch-sources.sh          (prints the unpacked directories)
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
# The archive the machine's own apt sources name, read as the fresh-root checks read it.
# shellcheck disable=SC1090
source <(sed -n -e '/^apt_entries() {/,/^}/p' -e '/^archive_uri() {/,/^}/p' tools/root-support.sh)

# package=version, each from the suite that carries it.
readonly PINNED=(
    "bookworm libsdl2=2.26.5+dfsg-1"
    "trixie sdl12-compat=1.2.68-3"
    "bookworm sdl-mixer1.2=1.2.12-17"
    "bookworm libmikmod=3.3.11.1-7"
    "trixie sdl-image1.2=1.2.12-14"
)

work=$source_dir/build/web-deps
apt_dir=$work/apt
mkdir -p "$apt_dir"/{lists/partial,archives/partial,cache,etc/preferences.d} "$work/src"
uri=$(archive_uri) || { echo "$0: no Debian archive in the machine's apt sources" >&2; exit 1; }
cat > "$apt_dir/etc/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main
LIST
apt_options=(
    -o Dir::Etc::SourceList="$apt_dir/etc/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::Etc::Preferences="$apt_dir/etc/preferences"
    -o Dir::Etc::PreferencesParts="$apt_dir/etc/preferences.d"
    -o Dir::State="$apt_dir"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::State::status=/dev/null
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root
)
touch "$apt_dir/etc/preferences"

# The lists are fetched again only when the pins change.
pins_stamp=$apt_dir/pins
if [[ ! -f $pins_stamp || "$(cat "$pins_stamp")" != "${PINNED[*]}" ]]; then
    apt-get "${apt_options[@]}" -qq update
    printf '%s' "${PINNED[*]}" > "$pins_stamp"
fi

cd "$work/src"
for entry in "${PINNED[@]}"; do
    read -r suite package_version <<< "$entry"
    package=${package_version%%=*}
    version=${package_version#*=}
    upstream=${version%-*}
    directory=$package-${upstream#*:}
    patches=("$source_dir"/src/web/patches/"$package"-*.patch)
    [[ -f ${patches[0]} ]] || patches=()
    stamp="$version $(cat "${patches[@]}" /dev/null | sha256sum)"
    if [[ ! -f $directory/.unpacked || "$(cat "$directory/.unpacked")" != "$stamp" ]]; then
        rm -rf "$directory"
        apt-get "${apt_options[@]}" -qq source -t "$suite" "$package_version" >/dev/null
        for patch in "${patches[@]}"; do patch -s -d "$directory" -p1 < "$patch"; done
        printf '%s' "$stamp" > "$directory/.unpacked"
    fi
    echo "$work/src/$directory"
done
