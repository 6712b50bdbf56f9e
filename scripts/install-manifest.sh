# Helpers for install.sh that make files and folders and list each one in a
# manifest, so that uninstall.sh can take away exactly what was installed.
# Manifest lines: "d - PATH" for a folder the install made, "f SHA256 PATH"
# for a file with the checksum it was installed with. Source this file.

MANIFEST=""
MANIFEST_LINES=()

# manifest_begin PATH: starts the manifest at PATH. Folders listed by an
# earlier install stay listed, since this one finds them already there.
manifest_begin() {
  MANIFEST=$1
  MANIFEST_LINES=()
  if [ -f "$MANIFEST" ]; then
    local kind sum path
    while read -r kind sum path; do
      if [ "$kind" = d ]; then MANIFEST_LINES+=("d - $path"); fi
    done < "$MANIFEST"
  fi
}

# manifest_record KIND PATH: lists PATH and writes the manifest out (once
# its folder exists), so an install that stops half way still leaves a
# manifest of what it made.
manifest_record() {
  local kind=$1 path=$2 sum=-
  [ "$kind" = f ] && sum=$(sha256sum < "$path" | cut -d' ' -f1)
  local line="$kind $sum $path" kept=() l
  for l in "${MANIFEST_LINES[@]}"; do
    [ "${l#* * }" = "$path" ] || kept+=("$l")
  done
  MANIFEST_LINES=("${kept[@]}" "$line")
  if [ -d "$(dirname "$MANIFEST")" ]; then
    printf '%s\n' "${MANIFEST_LINES[@]}" > "$MANIFEST.new"
    mv "$MANIFEST.new" "$MANIFEST"
  fi
}

# manifest_dir DIR: makes DIR and every missing folder above it.
manifest_dir() {
  local d=$1 missing=() m
  while [ ! -e "$d" ] && [ ! -L "$d" ]; do
    missing=("$d" "${missing[@]}")
    d=$(dirname "$d")
  done
  if [ ! -d "$d" ]; then
    echo "install: $d is in the way: it is not a folder" >&2
    exit 1
  fi
  for m in "${missing[@]}"; do
    mkdir "$m"
    manifest_record d "$m"
  done
}

# manifest_file MODE SOURCE DEST: installs SOURCE as DEST with MODE.
manifest_file() {
  install -m "$1" "$2" "$3"
  manifest_record f "$3"
}

# manifest_end: writes the manifest a last time.
manifest_end() {
  printf '%s\n' "${MANIFEST_LINES[@]}" > "$MANIFEST"
}
