#!/usr/bin/env bash
# What software centres and players read about the game, as installed: the metainfo
# passes appstreamcli's pedantic validation with no error or warning and is named after
# its own id, the levels file's MIME type builds and the desktop entry opens it, and no
# web address in the metainfo, the desktop entry, the manual page,
# the README or the documents beside it (HACKING.md, docs/) points at a domain reserved
# never to exist (example domains, .invalid, .test, localhost).
#   published_metadata_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 BUILD_DIR SOURCE_DIR" >&2
    exit 2
fi
build_dir=$(realpath "$1")
source_dir=$(realpath "$2")
command -v appstreamcli >/dev/null || { echo "FAILED: appstreamcli is missing (tools/install-deps.sh test installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-metadata.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }

metainfos=("$prefix"/share/metainfo/*.metainfo.xml)
if ((${#metainfos[@]} != 1)) || [[ ! -f ${metainfos[0]} ]]; then
    echo "FAILED: not one metainfo file: ${metainfos[*]}" >&2
    exit 1
fi
metainfo=${metainfos[0]}
id=$(sed -n 's:^ *<id>\(.*\)</id>$:\1:p' "$metainfo")
[[ ${metainfo##*/} == "$id.metainfo.xml" ]] || fail "the metainfo ${metainfo##*/} is not named after its id '$id'"

# Until packaging/identity names a homepage there is none to give, and newer
# appstreamcli versions warn that it is missing: that one warning is expected then.
HOMEPAGE=""
# shellcheck source=packaging/identity
. "$source_dir/packaging/identity"
tolerated=""
[[ -n $HOMEPAGE ]] || tolerated='^W: .*: url-homepage-missing$'
status=0
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 || status=$?
problems=$(grep '^[EW]: ' "$work/appstream.log" | grep -v -e "${tolerated:-^$}" || true)
# A failing status is explained only by the tolerated warning.
if [[ -n $problems ]] || { ((status != 0)) && ! { [[ -n $tolerated ]] && grep -q -e "$tolerated" "$work/appstream.log"; }; }; then
    fail "appstreamcli found errors or warnings (status $status): $(cat "$work/appstream.log")"
fi

# The levels file's type: the shared-mime-info database built from the package's XML
# names *.kulibrix-levels, and the desktop entry opens that type, a file at a time.
command -v update-mime-database >/dev/null || fail "update-mime-database is missing (tools/install-deps.sh test installs it)"
mkdir -p "$work/mime/packages"
cp "$prefix"/share/mime/packages/kulibrix.xml "$work/mime/packages/"
if update-mime-database "$work/mime" >"$work/mime.log" 2>&1; then
    grep -qx 'application/x-kulibrix-levels:\*\.kulibrix-levels' "$work/mime/globs" ||
        fail "the MIME database built from kulibrix.xml does not name *.kulibrix-levels: $(cat "$work/mime/globs")"
else
    fail "update-mime-database rejected kulibrix.xml: $(cat "$work/mime.log")"
fi
desktop_entry=$prefix/share/applications/kulibrix.desktop
grep -qx 'MimeType=application/x-kulibrix-levels;' "$desktop_entry" || fail "the desktop entry does not open levels files"
grep -qx 'Exec=kulibrix %f' "$desktop_entry" || fail "the desktop entry does not pass the file it opens"

readonly RESERVED='^(([^/]*\.)?example\.(com|net|org)|[^/]*\.(example|invalid|test|localhost)|localhost)(:[0-9]+)?$'
checked=0
for file in "$metainfo" "$prefix/share/applications/kulibrix.desktop" "$prefix/share/man/man6/kulibrix.6" \
            "$source_dir/README.md" "$source_dir/HACKING.md" "$source_dir"/docs/*.md; do
    [[ -f $file ]] || { fail "${file#"$prefix"/} is missing"; continue; }
    while read -r address; do
        checked=$((checked + 1))
        host=${address#*://}
        host=${host%%/*}
        [[ ! ${host,,} =~ $RESERVED ]] || fail "${file##*/} names $address, which cannot exist"
    done < <(grep -oE 'https?://[^][ <>"()`]+' "$file" || true)
done

((failures == 0)) || exit 1
echo "published metadata: $id validated, $checked web addresses checked"
