#!/usr/bin/env bash
# clang-tidy over the sources changed since BASE (default: the previous commit), with the checks in
# .clang-tidy. It takes about 6 s a file, too long for every CI run over the whole tree, so it runs
# here on what a change touched, new files included:  tools/tidy.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-HEAD~1}
cmake --preset default >/dev/null  # compile_commands.json
sources=('src/*.cpp' 'app/*.cpp' 'content/*.cpp')
# Changed since BASE, and new files not yet added.
mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- "${sources[@]}"
                     git ls-files --others --exclude-standard -- "${sources[@]}")
if ((${#files[@]} == 0)); then
  echo "no changed sources since $base"
  exit 0
fi
out=$(clang-tidy -p build/default --quiet --extra-arg=-Wno-unknown-warning-option "${files[@]}" 2>/dev/null | grep -E 'warning:|error:' || true)
if [[ -n $out ]]; then
  echo "$out"
  exit 1
fi
echo "clang-tidy: ${#files[@]} changed sources clean"
