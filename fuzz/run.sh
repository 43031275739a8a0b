#!/usr/bin/env bash
# Builds the fuzz preset and runs each libFuzzer target from its checked-in corpus.
#   fuzz/run.sh [SECONDS]   seconds a target (default 60)
# New inputs the fuzzer finds go to build/fuzz/corpus/<target>, so the checked-in corpus stays
# small; a crash leaves its input in build/fuzz/crashes/. Exits non-zero when a target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

# build.sh installs what the build needs (clang and libFuzzer's runtime among it) when run as root.
PRESET=fuzz ./build.sh build
mkdir -p build/fuzz/crashes
status=0
for target in scenario color json; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  log=build/fuzz/$target.log
  echo "== fuzz_$target for ${seconds}s"
  if ./build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix=build/fuzz/crashes/$target- "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo "   no crash"
  else
    echo "   CRASHED: see $log and build/fuzz/crashes/"
    status=1
  fi
  grep -aE "^(#[0-9]+\s+DONE|Done [0-9]+ runs)" "$log" | tail -1 | sed 's/^/   /'
done
exit $status
