#!/usr/bin/env bash
# The Debian package as a user gets it: built with Debian's tools, checked by
# lintian (no error, no warning), installed with apt, started from
# /usr/bin/vusk by an unprivileged user whose list lives in their per-user
# store, heard through a PulseAudio null sink, and purged again, leaving
# nothing of the package and everything of the user's. Needs root (apt and a
# user of its own); run by `make test-deb`.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
USER_NAME=vusk-package-test
WORK="$(mktemp -d /tmp/vusk-package-XXXXXX)"
chmod 755 "$WORK"
cleanup() {
  apt-get purge -y -qq vusk >/dev/null 2>&1 || true
  if id "$USER_NAME" >/dev/null 2>&1; then userdel -r "$USER_NAME" >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "the package test installs with apt and needs root"
dpkg-query -W -f='${Status}' vusk 2>/dev/null | grep -q "install ok installed" &&
  fail "a vusk package is installed already; remove it first"

# 1. Build and check.
deb="$(bash "$here/scripts/build-deb.sh" | tail -1)"
[ -f "$deb" ] || fail "no package was built"
lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian finds errors or warnings in $deb"

# 2. Install with apt, which brings the dependencies.
cp "$deb" "$WORK/"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$WORK/$(basename "$deb")" >"$WORK/apt.log" 2>&1 ||
  { cat "$WORK/apt.log" >&2; fail "apt could not install the package"; }
dpkg -L vusk | sort >"$WORK/files"
for f in /usr/bin/vusk /usr/lib/vusk/vusk /usr/share/applications/vusk.desktop \
  /usr/share/metainfo/io.github.vusk.Vusk.metainfo.xml /usr/share/icons/hicolor/48x48/apps/vusk.png \
  /usr/share/man/man1/vusk.1.gz /usr/share/doc/vusk/copyright; do
  grep -qx "$f" "$WORK/files" || fail "the package does not install $f"
done
appstreamcli validate --no-net /usr/share/metainfo/io.github.vusk.Vusk.metainfo.xml >/dev/null ||
  fail "the installed AppStream description is not valid"
[ "$(man -w vusk)" = /usr/share/man/man1/vusk.1.gz ] || fail "man vusk does not find the manual page"
man vusk 2>/dev/null | grep -q "MidiList.txt" || fail "the manual page does not read"

# 3. Play as an unprivileged user, with the list in their own store.
useradd --create-home --shell /bin/bash "$USER_NAME"
# The scripts the user runs, copied where the user can read them, in the
# tree's own layout.
mkdir -p "$WORK/scripts" "$WORK/tests/realwindow" "$WORK/tests/package"
cp "$here/scripts/private-session.sh" "$WORK/scripts/"
cp "$here/tests/realwindow/lib.sh" "$WORK/tests/realwindow/"
cp "$here/tests/package/play-as-user.sh" "$WORK/tests/package/"
chmod -R a+rX "$WORK/scripts" "$WORK/tests"
runuser -u "$USER_NAME" -- bash "$WORK/tests/package/play-as-user.sh" ||
  fail "the installed program did not play"
list="$(getent passwd "$USER_NAME" | cut -d: -f6)/.local/share/vusk/MidiList.txt"
[ -f "$list" ] || fail "the user's list is gone"
[ ! -e /usr/lib/vusk/MidiList.txt ] || fail "the program wrote a list into its installed folder"

# 4. Purge: everything the package installed goes, the user's list stays.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vusk >"$WORK/purge.log" 2>&1 ||
  { cat "$WORK/purge.log" >&2; fail "apt could not purge the package"; }
while read -r f; do
  case "$f" in /usr/lib/vusk | /usr/lib/vusk/* | /usr/share/doc/vusk | /usr/share/doc/vusk/*) ;;
    */bin/vusk | */vusk.desktop | */*.metainfo.xml | */vusk.png | */vusk.1.gz) ;;
    *) continue ;;
  esac
  [ ! -e "$f" ] || fail "purge left $f"
done <"$WORK/files"
[ -f "$list" ] || fail "purge removed the user's list"
echo "package: ok"
