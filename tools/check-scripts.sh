#!/usr/bin/env bash
# Runs shellcheck over every shell script in the tree: the tracked files named *.sh,
# those whose first line starts sh or bash, and those meant to be sourced, which
# declare their shell on their first line. Sourced files are followed from the tree's
# top, where the paths of their source directives start.
#   tools/check-scripts.sh     (.ci/run runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh scripts

scripts=()
while IFS= read -r -d '' file; do
    [[ -f $file ]] || continue
    first=""
    IFS= read -r first <"$file" 2>/dev/null || true
    if [[ $file == *.sh || $first =~ ^#!.*[/\ ](ba)?sh$ || $first == '# shellcheck shell='* ]]; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)
((${#scripts[@]} > 0)) || { echo "check-scripts: no shell script found" >&2; exit 1; }
shellcheck --external-sources "${scripts[@]}"
echo "check-scripts: shellcheck found nothing in ${#scripts[@]} scripts"
