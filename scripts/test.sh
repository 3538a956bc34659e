#!/usr/bin/env bash
# Builds the till and runs every test suite (CTest, offscreen).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"
cd "$build"
if [ "${SANITIZE:-0}" = 1 ]; then
  # Qt keeps its singletons to the end of the process: leaks are not what this build looks for.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
