#!/usr/bin/env bash
# Builds the Debian source and binary packages from a copy of the source tree, with
# packaging/debian as debian/ and the publisher's names from packaging/identity filled
# in, then checks them: lintian on both, and appstreamcli on the packaged metainfo,
# each with no error or warning.
#   packaging/make-deb.sh [ARCH]   (`make deb` runs it; ARCH, another Debian architecture,
#                                   cross-builds the binary package for that machine)
# Leaves build/deb/kulibrix_<version>.dsc, its tarball, kulibrix_<version>_<arch>.deb
# and its debug symbols, kulibrix-dbgsym_<version>_<arch>.deb. A native build runs the
# tests that need no display (DEB_BUILD_OPTIONS=nocheck leaves them out); a cross build
# cannot run them.
set -euo pipefail
cd "$(dirname "$0")/.."

die() { echo "make-deb: $*" >&2; exit 1; }
cross=${1:-}

# ---- The names and the version

APPSTREAM_ID="" HOMEPAGE="" MAINTAINER=""
# shellcheck source=packaging/identity
. packaging/identity

version=$(sed -n 's/^project(Kulibrix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(sed -n '1s/^kulibrix (\([^)]*\)).*/\1/p' packaging/debian/changelog)
[[ $version == "$package_version" ]] ||
    die "packaging/debian/changelog is at $package_version, the game at $version"

# Until a publisher names the maintainer, the package names whoever builds it, as
# Debian's own tools do; lintian then leaves that address (often root at a bare host
# name) unjudged, and says so.
unjudged=""   # lintian's tags left out, comma-separated
chosen_maintainer=$MAINTAINER
if [[ -z $MAINTAINER ]]; then
    unjudged=bogus-mail-host,bogus-mail-host-in-debian-changelog,root-in-contact
    name=${DEBFULLNAME:-$(getent passwd "$(id -un)" | cut -d: -f5 | cut -d, -f1)}
    MAINTAINER="${name:-$(id -un)} <${DEBEMAIL:-${EMAIL:-$(id -un)@$(hostname --fqdn 2>/dev/null || hostname)}}>"
fi
[[ $MAINTAINER =~ ^[^\<\>]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] ||
    die "the maintainer '$MAINTAINER' is not 'Name <address>'; set MAINTAINER in packaging/identity"

# The newest Debian policy this lintian checks against, which the package claims to follow.
standards=$(perl -MJSON::PP -e 'local $/; open(my $file, "<", $ARGV[0]) or exit 1;
    my @parts = split /\./, decode_json(<$file>)->{releases}[0]{version}; print join(".", @parts[0 .. 2])' \
    /usr/share/lintian/data/debian-policy/releases.json) || standards=""
[[ $standards =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "cannot read the Debian policy version lintian knows"

# ---- The source tree, with debian/ filled in

out=build/deb
source=$out/kulibrix-$version
rm -rf "$out" && mkdir -p "$source"
tar -c --exclude=./build --exclude=./.git --exclude=./.ci . | tar -x -C "$source"
cp -r packaging/debian "$source/debian"
for file in control changelog copyright; do
    awk -v maintainer="$MAINTAINER" -v homepage="$HOMEPAGE" -v standards="$standards" '
        $0 == "@HOMEPAGE_FIELD@" { if (homepage != "") print "Homepage: " homepage; next }
        $0 == "@SOURCE_FIELD@" { if (homepage != "") print "Source: " homepage; next }
        { gsub(/@MAINTAINER@/, maintainer); gsub(/@STANDARDS_VERSION@/, standards); print }
    ' "packaging/debian/$file" >"$source/debian/$file"
done
if grep -n '@[A-Z_]*@' "$source"/debian/{control,changelog,copyright}; then die "a name was left unfilled"; fi

# ---- Build and check

# As many jobs as JOBS says (make passes it on) or as there are cores, unless
# DEB_BUILD_OPTIONS sets parallel=N.
(cd "$source" && dpkg-buildpackage -us -uc -J"${JOBS:-auto}" ${cross:+-a "$cross" -Pcross,nocheck})
arch=$(dpkg-architecture ${cross:+-a "$cross"} -qDEB_HOST_ARCH 2>/dev/null)
dsc=$out/kulibrix_$version.dsc
deb=$out/kulibrix_${version}_$arch.deb
dbgsym=$out/kulibrix-dbgsym_${version}_$arch.deb
[[ -f $dsc && -f $deb && -f $dbgsym ]] || die "dpkg-buildpackage left no $dsc, $deb and $dbgsym"

echo "== lintian $dsc $deb $dbgsym"
if [[ -z $chosen_maintainer ]]; then
    echo "make-deb: packaging/identity names no maintainer; the package names its builder, $MAINTAINER, whose address lintian does not judge"
fi
if [[ -z $HOMEPAGE && -e /usr/share/lintian/tags/a/appstream-metadata-validation-failed.tag ]]; then
    # Newer lintian runs appstreamcli itself and reports its warning of a missing
    # homepage; the metainfo is validated below, with that one warning expected.
    unjudged=${unjudged:+$unjudged,}appstream-metadata-validation-failed
fi
lintian --fail-on error,warning ${unjudged:+--suppress-tags "$unjudged"} "$dsc" "$deb" "$dbgsym"

metainfo=share/metainfo/$APPSTREAM_ID.metainfo.xml
dpkg-deb -x "$deb" "$out/unpacked"
[[ -f $out/unpacked/usr/$metainfo ]] || die "the package has no /usr/$metainfo"
echo "== appstreamcli validate --pedantic --no-net /usr/$metainfo"
# Without a homepage in packaging/identity there is none to name, and newer appstreamcli
# versions warn that it is missing: that one warning is expected until a publisher sets it.
tolerated=""
if [[ -z $HOMEPAGE ]]; then
    tolerated='^W: .*: url-homepage-missing$'
    echo "make-deb: packaging/identity names no homepage; appstreamcli may warn url-homepage-missing"
fi
status=0
appstreamcli validate --pedantic --no-net "$out/unpacked/usr/$metainfo" >"$out/appstream.log" 2>&1 || status=$?
cat "$out/appstream.log"
problems=$(grep '^[EW]: ' "$out/appstream.log" | grep -v -e "${tolerated:-^$}" || true)
# A failing status is explained only by the tolerated warning.
if [[ -n $problems ]] || { ((status != 0)) && ! { [[ -n $tolerated ]] && grep -q -e "$tolerated" "$out/appstream.log"; }; }; then
    die "appstreamcli found errors or warnings in /usr/$metainfo"
fi
rm -rf "$out/unpacked"
echo "make-deb: $dsc, $deb and $dbgsym built and checked"
