# shellcheck shell=bash disable=SC2154  # self, check_name, work and root come from the sourcing script
# What the checks in a fresh Debian root share. mmdebstrap makes the minbase root with
# the source tree in /root/kulibrix, then runs the check again as its hook
# (`CHECK --in-root ROOT ARGS...`), with proc, sys and dev mounted into the root only
# while the hook runs and unmounted by mmdebstrap on every way out. The sourcing script
# sets `self` (its own absolute path), `check_name` and `work` (its directory under
# build/) and defines say and die before it sources this file.

now() { date +%s; }
phase_start=0
phase() { phase_start=$(now); say "$*"; }
phase_done() { say "  took $(($(now) - phase_start)) s"; }

# The Debian archive that this machine's apt sources name for its own release.
archive_uri() {
    local release
    # shellcheck source=/dev/null  # this machine's file
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    # shellcheck disable=SC2016  # apt expands $(...) in its format itself
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
        awk -v release="$release" '$2 == release { print $1; found = 1; exit } END { exit !found }'
}

# make_root SUITE ARGS...: a fresh minbase root of SUITE from this machine's archive in
# $work/root (an earlier one removed), holding make and the working tree's tracked and
# untracked files (never build/) and the packages root_packages names (make when unset),
# in which this script then runs as
# `$self --in-root ROOT ARGS...`. The root is removed after a passing run.
make_root() {
    local suite=$1 uri hook
    shift
    uri=$(archive_uri) || die "no Debian archive for this machine's release in its apt sources"
    say "archive $uri, suite $suite"
    mkdir -p "$work"
    remove_root
    git ls-files -z --cached --others --exclude-standard -- . ':(exclude)build' |
        while IFS= read -r -d '' file; do
            [[ -e $file || -L $file ]] && printf '%s\0' "$file"
        done | tar --null -T - -cf "$work/source.tar"
    # The hooks are shell commands of mmdebstrap's, where $1 is the root.
    # shellcheck disable=SC2016
    printf -v hook '%q --in-root "$1"' "$self"
    (($# == 0)) || printf -v hook '%s%s' "$hook" "$(printf ' %q' "$@")"
    phase "fresh minbase root in $work/root, and the check inside it"
    # shellcheck disable=SC2016
    mmdebstrap --mode=root --format=directory --variant=minbase --include="${root_packages:-make}" \
        --customize-hook='mkdir -p "$1/root/kulibrix"' \
        --customize-hook="tar-in $work/source.tar /root/kulibrix" \
        --customize-hook="$hook" \
        "$suite" "$work/root" "$uri" ||
        die "FAILED; the root is kept in $work/root"
    phase_done
    remove_root
}

# Removes the root, unless something is still mounted below it.
remove_root() {
    if findmnt --list --noheadings --output TARGET | grep -q "^$work/root\(/\|$\)"; then
        die "mounts remain under $work/root; not removing it"
    fi
    rm -rf --one-file-system "$work/root" "$work/source.tar"
}

# Inside the hook: COMMAND run in the root, in a clean environment.
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb "$@"
}

# Inside the hook, on every way out: ends what still runs inside the root (a test's X
# server, a build), by process id, so that mmdebstrap can unmount.
stop_processes_in_root() {
    local link pid signal
    for signal in TERM KILL; do
        for link in /proc/[0-9]*/root; do
            pid=${link#/proc/}; pid=${pid%/root}
            if [[ $(readlink "$link" 2>/dev/null) == "$root" ]]; then kill "-$signal" "$pid" 2>/dev/null || true; fi
        done
        if [[ $signal == TERM ]]; then sleep 1; fi
    done
}
