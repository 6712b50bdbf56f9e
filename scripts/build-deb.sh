#!/usr/bin/env bash
# Builds the Debian binary package of the working tree with Debian's own
# tools (debhelper and its CMake support) and puts it, with its .buildinfo
# and .changes, in dist/. The build runs on a copy of the tree in a
# temporary folder, so neither the tree nor its parent folder gains the
# build's leftovers.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
version="$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)"
work="$(mktemp -d /tmp/vusk-deb-XXXXXX)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/vusk"
tar -C "$here" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude='./obj-*' \
  -cf - . | tar -C "$work/vusk" -xf -
(cd "$work/vusk" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) || {
  tail -n 60 "$work/build.log" >&2
  echo "deb: the package build failed" >&2
  exit 1
}
mkdir -p "$here/dist"
for f in "$work"/vusk_"${version}"_*.deb "$work"/vusk_"${version}"_*.buildinfo "$work"/vusk_"${version}"_*.changes; do
  [ -e "$f" ] && cp "$f" "$here/dist/"
done
ls "$here"/dist/vusk_"${version}"_*.deb
