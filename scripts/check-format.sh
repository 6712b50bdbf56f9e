#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says.
# `--fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -vE '^build[^/]*/')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "format: run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "format: every file follows .clang-format"
