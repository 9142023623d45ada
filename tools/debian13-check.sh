#!/usr/bin/env bash
# Builds and tests the working tree on Debian 13 (trixie) as a new user would: a fresh
# minbase root made with debootstrap from the Debian archive that this machine's apt
# sources name, the source tree copied in, then `make test` inside it as root. When
# the tree can build a package, it also builds it there and installs and starts it.
#   tools/debian13-check.sh        (as root; JOBS=N sets the build's parallel jobs)
# The root lives in build/debian13/ and is removed after a passing run; proc, sys and
# dev are mounted into it only while it is used and are unmounted on every way out.
set -euo pipefail

readonly SUITE=trixie
cd "$(dirname "$0")/.."
source_dir=$PWD
work=$source_dir/build/debian13
root=$work/root
jobs=${JOBS:-$(nproc)}

say() { echo "debian13-check: $*"; }
die() { echo "debian13-check: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, mount, chroot)"

# ---- The archive: the first source of this machine's own release

# Prints "URI SUITE" for every deb entry of the apt sources, one-line and deb822 alike.
apt_entries() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" && NF >= 3 { print $2, $3 }'
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        # Stanzas are separated by blank lines; a stanza may list several URIs and suites.
        awk '
            function flush(   i, j) {
                if (types ~ /(^| )deb( |$)/ && enabled != "no")
                    for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print uri[i], suite[j]
                types = ""; enabled = ""; nu = 0; ns = 0
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key)
                if (key == "types") { $1 = ""; types = $0 " " }
                else if (key == "enabled") enabled = tolower($2)
                else if (key == "uris") for (i = 2; i <= NF; i++) uri[++nu] = $i
                else if (key == "suites") for (i = 2; i <= NF; i++) suite[++ns] = $i
            }
            END { flush() }' "$file"
    done
}

archive_uri() {
    local codename uri suite
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    while read -r uri suite; do
        if [[ -n $codename && $suite == "$codename" ]]; then echo "$uri"; return 0; fi
    done < <(apt_entries)
    # No entry for this release by name: any entry that is not for security updates.
    while read -r uri suite; do
        if [[ $suite != *-security && $uri != *security* ]]; then echo "$uri"; return 0; fi
    done < <(apt_entries)
    return 1
}

# ---- Mounts: tracked, undone on every way out

mounted=()
child=""  # the command now running for the check

# Runs a command in the background and waits for it, so that a signal to this script
# is handled at once rather than when the command ends.
run() {
    local status=0
    "$@" &
    child=$!
    wait "$child" || status=$?
    child=""
    return "$status"
}

# Mount points under the root that the kernel still knows, deepest first.
mounts_under_root() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends what still runs inside the root (a test's X server, a build), by process id.
stop_processes_in_root() {
    local link pid signal
    for signal in TERM KILL; do
        for link in /proc/[0-9]*/root; do
            pid=${link#/proc/}; pid=${pid%/root}
            [[ $(readlink "$link" 2>/dev/null) == "$root" ]] && kill "-$signal" "$pid" 2>/dev/null || true
        done
        [[ $signal == TERM ]] && sleep 1
    done
}

unmount_all() {
    local point
    [[ ${#mounted[@]} -gt 0 ]] || [[ -n $(mounts_under_root) ]] || return 0
    stop_processes_in_root
    while read -r point; do
        [[ -n $point ]] || continue
        umount "$point" 2>/dev/null || umount -l "$point" || true
    done < <(mounts_under_root)
    mounted=()
    [[ -z $(mounts_under_root) ]]
}

remove_root() {
    unmount_all || die "mounts remain under $root; not removing it"
    rm -rf --one-file-system "$root"
}

cleanup() {
    local status=$?
    trap - EXIT HUP INT TERM
    if [[ -n $child ]]; then
        kill -TERM "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    if ! unmount_all; then
        echo "debian13-check: could not unmount everything under $root:" >&2
        mounts_under_root >&2
        status=1
    fi
    if ((status != 0)); then echo "debian13-check: FAILED (status $status); the root is kept in $root" >&2; fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mount_into_root() {
    mount "$@"
    mounted+=("${*: -1}")
}

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb "$@"
}

now() { date +%s; }
phase_start=0
phase() { phase_start=$(now); say "$*"; }
phase_done() { say "  took $(($(now) - phase_start)) s"; }

# ---- The run

started=$(now)
tools/install-deps.sh debian13-check
uri=$(archive_uri) || die "no Debian archive found in /etc/apt/sources.list or /etc/apt/sources.list.d/"
say "archive $uri, suite $SUITE"

phase "fresh minbase root in $root"
mkdir -p "$work"
remove_root
run debootstrap --variant=minbase --include=make "$SUITE" "$root" "$uri" >"$work/debootstrap.log" 2>&1 ||
    die "debootstrap failed; see $work/debootstrap.log (last lines: $(tail -n 3 "$work/debootstrap.log" | tr '\n' ' '))"
printf 'deb %s %s main\n' "$uri" "$SUITE" >"$root/etc/apt/sources.list"
phase_done

mount_into_root -t proc proc "$root/proc"
mount_into_root --bind /sys "$root/sys"
mount_into_root --bind /dev "$root/dev"
mount_into_root --bind /dev/pts "$root/dev/pts"

phase "copying the source tree"
mkdir -p "$root/root/kulibrix"
# Tracked and untracked files of the working tree, never build/ (which holds the root).
git ls-files -z --cached --others --exclude-standard -- . ':(exclude)build' |
    while IFS= read -r -d '' file; do
        [[ $file != build/* ]] && [[ -e $file || -L $file ]] && printf '%s\0' "$file"
    done |
    tar --null -T - -cf - | tar -xf - -C "$root/root/kulibrix"
phase_done

phase "make test inside the root"
run in_root /bin/sh -c "cd /root/kulibrix && make test JOBS=$jobs"
phase_done

if grep -q '^deb:' Makefile && [[ -f packaging/check-installed-package.sh ]]; then
    phase "make deb and the installed package inside the root"
    run in_root /bin/sh -c "cd /root/kulibrix && make deb JOBS=$jobs"
    packages=("$root"/root/kulibrix/build/deb/kulibrix_*.deb)
    [[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || die "make deb left no single build/deb/kulibrix_*.deb"
    checker=(/root/kulibrix/packaging/check-installed-package.sh)
    [[ -x packaging/check-installed-package.sh ]] || checker=(/bin/sh "${checker[@]}")
    run in_root "${checker[@]}" "/root/kulibrix/build/deb/${packages[0]##*/}"
    phase_done
else
    say "no deb target or packaging/check-installed-package.sh: package not checked"
fi

remove_root
say "passed in $(($(now) - started)) s"
