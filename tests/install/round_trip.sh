#!/usr/bin/env bash
# Installs the built program into temporary prefixes and uninstalls it again:
# the AppStream description is valid, and afterwards a prefix holds nothing
# of ours, while what others put there, the user's playlist and a file the
# user changed are kept.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$(mktemp -d /tmp/vusk-install-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
METAINFO=share/metainfo/io.github.vusk.Vusk.metainfo.xml

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
install_into() { SCREENSHOT_URL="${2:-}" bash "$here/scripts/install.sh" "$build" "$1" >/dev/null; }
uninstall_from() { bash "$here/scripts/uninstall.sh" "$1"; }
# Everything under a prefix, one relative path a line.
contents() { (cd "$1" && find . -mindepth 1 | sort); }

# 1. A fresh prefix: everything arrives, the description is valid and names
#    the screenshot, and uninstalling leaves the prefix empty.
p="$WORK/fresh"
mkdir "$p"
install_into "$p" "https://example.org/vusk/docs/main-window.png"
for f in bin/vusk lib/vusk/vusk share/applications/vusk.desktop "$METAINFO" \
  share/icons/hicolor/16x16/apps/vusk.png share/icons/hicolor/128x128/apps/vusk.png; do
  [ -f "$p/$f" ] || fail "install did not put $f"
done
[ -x "$p/bin/vusk" ] && [ -x "$p/lib/vusk/vusk" ] || fail "the program is not executable"
appstreamcli validate --no-net "$p/$METAINFO" || fail "the AppStream description is not valid"
grep -q "<image>https://example.org/vusk/docs/main-window.png</image>" "$p/$METAINFO" ||
  fail "the AppStream description does not name the screenshot"
grep -q "<category>Midi</category>" "$p/$METAINFO" || fail "the description lacks the Midi category"
uninstall_from "$p" >/dev/null
[ -z "$(contents "$p")" ] || fail "uninstall left: $(contents "$p")"

# 2. Installed twice into a prefix that did not exist, then uninstalled
#    once: nothing is left, not even the prefix. Without a
#    screenshot address the description is valid all the same.
p="$WORK/twice"
install_into "$p"
install_into "$p"
appstreamcli validate --no-net "$p/$METAINFO" || fail "the description without a screenshot is not valid"
uninstall_from "$p" >/dev/null
# The prefix itself was made by the install, so it goes too.
[ ! -e "$p" ] || fail "uninstall after two installs left: $(contents "$p")"

# 3. Beside other programs' files, with the user's playlist and a launcher
#    the user edited: those stay, everything else of ours goes.
p="$WORK/shared"
mkdir -p "$p/share/applications" "$p/share/icons/hicolor/48x48/apps"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$p/share/applications/other.desktop"
cp "$here/docs/main-window.png" "$p/share/icons/hicolor/48x48/apps/other.png"
before="$(contents "$p")"
install_into "$p"
echo "/music/a.mid" >"$p/lib/vusk/MidiList.txt"
echo "# edited" >>"$p/bin/vusk"
out="$(uninstall_from "$p")"
grep -q "kept $p/bin/vusk" <<<"$out" || fail "uninstall did not say it kept the edited launcher: $out"
# The desktop caches stay beside the other files, updated without our entries.
no_caches() { grep -v -x -e ./share/applications/mimeinfo.cache -e ./share/icons/hicolor/icon-theme.cache || true; }
expected="$(printf '%s\n' "$before" ./bin ./bin/vusk ./lib ./lib/vusk ./lib/vusk/MidiList.txt | sort | no_caches)"
left="$(contents "$p" | no_caches)"
[ "$left" = "$expected" ] || fail "after uninstall: expected
$expected
found
$left"
if [ -f "$p/share/icons/hicolor/icon-theme.cache" ] && grep -qa vusk "$p/share/icons/hicolor/icon-theme.cache"; then
  fail "the icon cache still names our icon"
fi
[ "$(cat "$p/lib/vusk/MidiList.txt")" = "/music/a.mid" ] || fail "the playlist changed"

# 4. Nothing installed there: a clear error, and nothing is touched.
p="$WORK/empty"
mkdir -p "$p/lib/vusk"
echo keep >"$p/lib/vusk/vusk"
if err="$(uninstall_from "$p" 2>&1)"; then fail "uninstall without a manifest succeeded"; fi
grep -q "nothing was removed" <<<"$err" || fail "unclear error: $err"
[ "$(cat "$p/lib/vusk/vusk")" = keep ] || fail "uninstall without a manifest touched a file"

# 5. Bad prefixes and addresses are refused before anything is written.
if bash "$here/scripts/install.sh" "$build" relative/prefix 2>/dev/null; then fail "a relative prefix was taken"; fi
p="$WORK/refused"
if SCREENSHOT_URL='javascript:alert(1)' bash "$here/scripts/install.sh" "$build" "$p" 2>/dev/null; then
  fail "a screenshot address that is not a web address was taken"
fi
[ ! -e "$p" ] || fail "a refused install wrote $(contents "$p")"
echo "install and uninstall: ok"
