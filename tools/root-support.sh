# shellcheck shell=bash
# What the checks in a fresh Debian root share: the Debian archive this machine's apt
# sources name, mounts into the root that are tracked and undone on every way out, the
# processes left in the root ended by process id, commands run inside it, and the
# source tree copied in. The sourcing script sets `check_name`, `root` (the root's
# directory) and `source_dir`, and defines say and die, before it sources this file;
# sourcing it sets the traps that clean up.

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
        echo "$check_name: could not unmount everything under $root:" >&2
        mounts_under_root >&2
        status=1
    fi
    if ((status != 0)); then echo "$check_name: FAILED (status $status); the root is kept in $root" >&2; fi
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

# Makes a fresh minbase root of SUITE from the archive URI in $root (removing any
# earlier one), with make added and proc, sys, dev and dev/pts mounted into it.
make_fresh_root() {
    local suite=$1 uri=$2
    phase "fresh minbase root in $root"
    mkdir -p "$work"
    remove_root
    run debootstrap --variant=minbase --include=make "$suite" "$root" "$uri" >"$work/debootstrap.log" 2>&1 ||
        die "debootstrap failed; see $work/debootstrap.log (last lines: $(tail -n 3 "$work/debootstrap.log" | tr '\n' ' '))"
    printf 'deb %s %s main\n' "$uri" "$suite" >"$root/etc/apt/sources.list"
    phase_done

    mount_into_root -t proc proc "$root/proc"
    mount_into_root --bind /sys "$root/sys"
    mount_into_root --bind /dev "$root/dev"
    mount_into_root --bind /dev/pts "$root/dev/pts"
}

# Copies the tracked and untracked files of the working tree into DIRECTORY inside the
# root, never build/ (which holds the roots).
copy_source_tree() {
    mkdir -p "$root/$1"
    (cd "$source_dir" &&
        git ls-files -z --cached --others --exclude-standard -- . ':(exclude)build' |
        while IFS= read -r -d '' file; do
            [[ $file != build/* ]] && [[ -e $file || -L $file ]] && printf '%s\0' "$file"
        done |
        tar --null -T - -cf - | tar -xf - -C "$root/$1")
}
