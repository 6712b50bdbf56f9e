#!/usr/bin/env bash
# Installs the built program for the current user (or under PREFIX): the
# executable in a folder of its own that the user can write, so that the
# playlist file can live beside it; a launcher on PATH; a desktop entry; the
# AppStream description for software centres; the icon as PNG files in the
# hicolor theme. Every file and folder it makes is listed in a manifest
# beside the executable, which scripts/uninstall.sh reads to take exactly
# those away again.
#
# SCREENSHOT_URL, when set, is the web address of docs/main-window.png as
# published; the AppStream description shows it as the screenshot.
set -euo pipefail
build="$1"
prefix="$2"
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/install-manifest.sh"

case "$prefix" in
  /*) ;;
  *) echo "install: PREFIX must be an absolute path, not '$prefix'" >&2; exit 1 ;;
esac
case "$prefix" in
  *$'\n'*) echo "install: PREFIX must not contain a line break" >&2; exit 1 ;;
esac
screenshot="${SCREENSHOT_URL:-}"
if [ -n "$screenshot" ] && ! [[ "$screenshot" =~ ^https?://[A-Za-z0-9._~:/?#@!\$\'()*+,\;=%-]+$ ]]; then
  echo "install: SCREENSHOT_URL must be a plain web address (https://...), not '$screenshot'" >&2
  exit 1
fi
for f in "$build/vusk" "$build/vusk_icon"; do
  [ -x "$f" ] || { echo "install: $f is missing; build first (make build)" >&2; exit 1; }
done

libdir="$prefix/lib/vusk"
# The AppStream component id; software centres know the program by it.
VUSK_COMPONENT_ID=io.github.vusk.Vusk
manifest_begin "$libdir/install-manifest"

manifest_dir "$libdir"
manifest_file 0755 "$build/vusk" "$libdir/vusk"

launcher="$(mktemp)"
metainfo="$(mktemp)"
trap 'rm -f "$launcher" "$metainfo"' EXIT
cat > "$launcher" <<LAUNCHER
#!/bin/sh
exec "$libdir/vusk" "\$@"
LAUNCHER
manifest_dir "$prefix/bin"
manifest_file 0755 "$launcher" "$prefix/bin/vusk"

manifest_dir "$prefix/share/applications"
manifest_file 0644 "$here/data/vusk.desktop" "$prefix/share/applications/vusk.desktop"

# The AppStream description, with the screenshot when its address is known.
if [ -n "$screenshot" ]; then
  # The address holds no character that XML or this substitution treats
  # specially (checked above).
  sed -e "s|@SCREENSHOT_URL@|$screenshot|" "$here/data/vusk.metainfo.xml.in" > "$metainfo"
else
  sed -e '/<screenshots>/,/<\/screenshots>/d' "$here/data/vusk.metainfo.xml.in" > "$metainfo"
fi
manifest_dir "$prefix/share/metainfo"
manifest_file 0644 "$metainfo" "$prefix/share/metainfo/$VUSK_COMPONENT_ID.metainfo.xml"

for size in 16 32 48 128; do
  dir="$prefix/share/icons/hicolor/${size}x${size}/apps"
  manifest_dir "$dir"
  "$build/vusk_icon" "$size" "$dir/vusk.png"
  manifest_record f "$dir/vusk.png"
done

# The desktop's caches are brought up to date but not listed: uninstall.sh
# updates them again, or removes them when nothing else is left beside them.
command -v update-desktop-database >/dev/null && update-desktop-database -q "$prefix/share/applications" || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true

manifest_end
echo "Installed: $prefix/bin/vusk (playlist kept in $libdir/MidiList.txt)"
[ -n "$screenshot" ] || echo "Note: SCREENSHOT_URL was not set, so the AppStream description has no screenshot."
