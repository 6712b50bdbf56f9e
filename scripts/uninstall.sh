#!/usr/bin/env bash
# Takes away what install.sh put under PREFIX, as its manifest lists it: the
# files that are still as installed, then the folders it made that are left
# empty. A file changed since, and anything the program or the user added
# (the playlist MidiList.txt beside the executable), is kept and named.
set -euo pipefail
prefix="$1"

case "$prefix" in
  /*) ;;
  *) echo "uninstall: PREFIX must be an absolute path, not '$prefix'" >&2; exit 1 ;;
esac
prefix="${prefix%/}"
manifest="$prefix/lib/vusk/install-manifest"
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest is missing, so nothing here was installed by 'make install' with this" \
    "PREFIX; nothing was removed" >&2
  exit 1
fi

files=()
dirs=()
while read -r kind sum path; do
  # Only paths under the prefix are ever ours.
  if [[ "$path" != "$prefix" && "$path" != "$prefix"/* ]] || [[ "$path" == */../* || "$path" == */.. ]]; then
    echo "uninstall: ignoring '$path' in the manifest: it is not under $prefix" >&2
    continue
  fi
  case "$kind" in
    f) files+=("$sum $path") ;;
    d) dirs+=("$path") ;;
    *) echo "uninstall: ignoring a manifest line of unknown kind '$kind'" >&2 ;;
  esac
done < "$manifest"

for entry in "${files[@]}"; do
  sum="${entry%% *}"
  path="${entry#* }"
  if [ -L "$path" ] || { [ -e "$path" ] && [ ! -f "$path" ]; }; then
    echo "kept $path: it is no longer the file that was installed"
  elif [ -f "$path" ]; then
    if [ "$(sha256sum < "$path" | cut -d' ' -f1)" = "$sum" ]; then
      rm -f "$path"
    else
      echo "kept $path: it has changed since it was installed"
    fi
  fi
done
rm -f "$manifest"

# A desktop cache goes when nothing else is left beside it; otherwise it is
# made again without our entries once our folders are gone.
lone_cache() {
  local dir=$1 cache=$2
  [ -f "$dir/$cache" ] && [ -z "$(find "$dir" -type f ! -path "$dir/$cache" -print -quit)" ]
}
apps="$prefix/share/applications"
icons="$prefix/share/icons/hicolor"
if lone_cache "$apps" mimeinfo.cache; then rm -f "$apps/mimeinfo.cache"; fi
if lone_cache "$icons" icon-theme.cache; then rm -f "$icons/icon-theme.cache"; fi

# The folders the install made, deepest first, when nothing else is in them.
for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
  dir="${dirs[i]}"
  [ -d "$dir" ] || continue
  if [ -z "$(ls -A "$dir")" ]; then
    rmdir "$dir"
  elif [ "$dir" = "$prefix/lib/vusk" ]; then
    echo "kept $dir: it holds files that were not installed (the playlist MidiList.txt, if any)"
  fi
done

if [ -f "$apps/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$apps" || true
fi
if [ -f "$icons/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache -q -f -t "$icons" || true
fi
echo "Uninstalled from $prefix"
