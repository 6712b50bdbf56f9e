#!/usr/bin/env bash
# Runs every benchmark and prints one figure a line, "name: value unit".
set -uo pipefail
# The build folder as given, relative to where this was started or absolute;
# every benchmark gets it as an absolute path.
build="$(cd "${1:-build}" && pwd)" || exit 1
cd "$(dirname "$0")/.."
status=0
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  "$bench" || status=1
done
for script in bench/*_bench.sh; do
  [ -f "$script" ] || continue
  bash "$script" "$build" || status=1
done
exit $status
