#!/usr/bin/env bash
# kulibrix-levels as a player runs it: check on a file of a solvable, an unsolvable and
# a too-slow level, show giving the file back with its walls resolved, export giving
# the committed file of the built-in levels, and a faulty file or command refused.
#   levels_tool_test.sh TOOL SOURCE_DIR
set -euo pipefail

tool=$1
source_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-levels-tool.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

three=$source_dir/tests/levels/three.kulibrix-levels

status=0
"$tool" check --seconds 20 --memory 256 "$three" >"$work/out" 2>"$work/err" || status=$?
expected='level 1 "One push": solvable, fastest known 0.5 s (proven fastest)
level 2: cannot be cleared
level 3 "Too far": cannot be cleared in its time (fastest 1.5 s > 1 s)'
[[ $(cat "$work/out") == "$expected" ]] || fail "check said: $(cat "$work/out")"
((status == 1)) || fail "check of a file with levels that cannot be cleared gave status $status"
[[ ! -s $work/err ]] || fail "check wrote on standard error: $(cat "$work/err")"

# The first level alone: every level in its time is status 0.
sed '/^$/q' "$three" >"$work/first.kulibrix-levels"
status=0
"$tool" check "$work/first.kulibrix-levels" >"$work/out" || status=$?
((status == 0)) || fail "check of a file of one solvable level gave status $status: $(cat "$work/out")"

# The example of docs/levels-file.md plays as the document says.
awk '/^## The format/ { found = 1 } found && /^```$/ { fences++; next } found && fences == 1' \
    "$source_dir/docs/levels-file.md" >"$work/example.kulibrix-levels"
status=0
"$tool" check "$work/example.kulibrix-levels" >"$work/out" 2>&1 || status=$?
if [[ $(cat "$work/out") != 'level 1 "Two by two": solvable, fastest known 9.3 s (proven fastest)' ]] || ((status != 0)); then
    fail "the documented example: status $status, $(cat "$work/out")"
fi

# show resolves the marked walls; what it prints reads back as the same levels.
"$tool" show "$three" >"$work/shown.kulibrix-levels"
grep -q '#' "$work/shown.kulibrix-levels" && fail "show left a marked wall"
grep -q '^\.\.0111111112\.\.\.\.\.\.\.\.$' "$work/shown.kulibrix-levels" || fail "show did not resolve the room's top wall"
"$tool" show "$work/shown.kulibrix-levels" | tail -n +2 >"$work/again"
tail -n +2 "$work/shown.kulibrix-levels" | cmp -s - "$work/again" || fail "show's output does not read back the same"

"$tool" export | cmp -s - "$source_dir/docs/built-in.kulibrix-levels" ||
    fail "export differs from docs/built-in.kulibrix-levels: run kulibrix-levels export > docs/built-in.kulibrix-levels"

# link: the page's address with the whole file in base64url, without padding, in place
# of any fragment the base had; files of each length modulo 3, as blank lines at the end
# change nothing else.
for extra in "" "\n" "\n\n"; do
    { cat "$three"; printf '%b' "$extra"; } >"$work/linked.kulibrix-levels"
    link=$("$tool" link "$work/linked.kulibrix-levels" "http://127.0.0.1:8022/index.html#old")
    expected_link="http://127.0.0.1:8022/index.html#levels=$(basenc --base64url -w0 "$work/linked.kulibrix-levels" | tr -d =)"
    [[ $link == "$expected_link" ]] || fail "link gave $link, not $expected_link"
done

printf 'Time: 300\n' >"$work/bad.kulibrix-levels"
status=0
"$tool" check "$work/bad.kulibrix-levels" >"$work/out" 2>"$work/err" || status=$?
[[ $(cat "$work/err") == "kulibrix-levels: $work/bad.kulibrix-levels:1: the time 300 is outside 1 to 255 seconds" ]] ||
    fail "a faulty file: $(cat "$work/err")"
if ((status != 1)) || [[ -s $work/out ]]; then fail "a faulty file gave status $status and output $(cat "$work/out")"; fi

for command in "" "check" "check --seconds 0 $three" "show" "frobnicate $three"; do
    status=0
    # shellcheck disable=SC2086  # the words of the command
    "$tool" $command >/dev/null 2>&1 || status=$?
    ((status == 2)) || fail "'kulibrix-levels $command' gave status $status, not 2"
done

((failures == 0)) || exit 1
echo "kulibrix-levels: all cases passed"
