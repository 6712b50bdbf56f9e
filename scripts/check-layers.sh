#!/usr/bin/env bash
# Fails when an include goes against the layers of the tree. Lowest first:
#   platform/base and platform/fs -> platform/render -> platform/host
#   -> platform/win -> platform/framework
#   -> the program (app, ui, playlist, playback, res)
# platform/mci stands beside them and uses platform/base and platform/fs alone. A folder may
# include its own headers and those of any lower layer; no two folders may
# include each other; only platform/host/gtk includes GTK and only
# platform/mci includes FluidSynth. Tests and benchmarks may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {
  case "$1" in
    platform/base* | platform/fs*) echo 0 ;;
    platform/render*) echo 1 ;;
    platform/host*) echo 2 ;;
    platform/win*) echo 3 ;;
    platform/framework*) echo 4 ;;
    platform/mci*) echo mci ;;
    app* | ui* | playlist* | playback* | res*) echo 5 ;;
    *) echo none ;;
  esac
}

failures=0
fail() {
  echo "layers: $*" >&2
  failures=$((failures + 1))
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
  from_dir=$(dirname "$file")
  from=$(layer_of "$from_dir")
  [ "$from" = none ] && continue
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    to_dir=$(dirname "$target")
    to=$(layer_of "$to_dir")
    [ "$to" = none ] && continue
    [ "$to_dir" != "$from_dir" ] && echo "$from_dir $to_dir" >>"$edges"
    if [ "$from" = mci ]; then
      [ "$to" = mci ] || [ "$to" = 0 ] || fail "$file includes $target: mci uses platform/base and platform/fs only"
    elif [ "$to" = mci ]; then
      [ "$from" = 5 ] || fail "$file includes $target: only the program uses mci"
    elif [ "$to" -gt "$from" ]; then
      fail "$file includes $target, a higher layer"
    fi
  done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
  if grep -qE '^\s*#\s*include\s+<(gtk|gdk|atk)/' "$file" && [[ "$from_dir" != platform/host/gtk* ]]; then
    fail "$file includes GTK; only platform/host/gtk may"
  fi
  if grep -qE '^\s*#\s*include\s+<fluidsynth' "$file" && [[ "$from_dir" != platform/mci* ]]; then
    fail "$file includes FluidSynth; only platform/mci may"
  fi
done < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -vE '^(tests|bench|build[^/]*)/')

# No two folders include each other.
while read -r a b; do
  if grep -qx "$b $a" <(sort -u "$edges"); then
    [[ "$a" < "$b" ]] && fail "$a and $b include each other"
  fi
done < <(sort -u "$edges")

if [ "$failures" -gt 0 ]; then
  echo "layers: $failures include(s) against the layers" >&2
  exit 1
fi
echo "layers: every include follows the layers"
