#!/usr/bin/env bash
# The program as a Wayland client of weston: the About box's toplevel names
# the main window's toplevel as its parent, so a compositor keeps the two
# together (and one that attaches modal dialogs puts it over its owner).
# Weston runs in a window of the private X server, which lets xdotool type
# into it; the program talks Wayland only.
source "$(dirname "$0")/lib.sh"

command -v weston >/dev/null || fail "weston is not installed"
start_display
mkdir -p "$WORK/xdg" "$WORK/app"
chmod 700 "$WORK/xdg"
export XDG_RUNTIME_DIR="$WORK/xdg"
weston --backend=x11-backend.so --socket=vusk-test --idle-time=0 --width=1024 --height=768 \
  >"$WORK/weston.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/vusk-test" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/vusk-test" ] || fail "weston did not start: $(tail -5 "$WORK/weston.log")"
COMPOSITOR=""
for _ in $(seq 100); do
  COMPOSITOR=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$WORK/weston.log" | head -1)
  [ -n "$COMPOSITOR" ] && break
  sleep 0.1
done
[ -n "$COMPOSITOR" ] || fail "weston's window did not appear"

cp "$VUSK_BIN" "$WORK/app/vusk"
(cd "$WORK/app" && exec env -u DISPLAY GDK_BACKEND=wayland WAYLAND_DISPLAY=vusk-test WAYLAND_DEBUG=client \
  VUSK_REPORT_FIRST_FRAME=1 ./vusk >"$WORK/vusk.log" 2>"$WORK/wayland.log") &
VUSK_PID=$!
PIDS+=("$VUSK_PID")

# The id of the xdg_toplevel whose title is $1, from the protocol log.
toplevel_titled() {
  grep -a -o "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$WORK/wayland.log" | tail -1 | sed 's/\.set_title.*//'
}
wait_toplevel() {
  local id
  for _ in $(seq 200); do
    id=$(toplevel_titled "$1")
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$VUSK_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
MAIN_TOPLEVEL=$(wait_toplevel "$MAIN_TITLE") ||
  fail "the main window did not open on Wayland: $(grep -a -v '^\[' "$WORK/wayland.log" | tail -5)"
wait_first_frame "$WORK/wayland.log" || fail "the main window was not painted on Wayland"

# Escape on the main window (weston gives a new window the keyboard) opens
# the About box.
xdotool windowfocus --sync "$COMPOSITOR" 2>/dev/null || true
xdotool key Escape
ABOUT_TOPLEVEL=$(wait_toplevel "$ABOUT_TITLE") || fail "Escape did not open the About box"
grep -a -q -F "$ABOUT_TOPLEVEL.set_parent($MAIN_TOPLEVEL)" "$WORK/wayland.log" ||
  fail "the About box ($ABOUT_TOPLEVEL) does not name the main window ($MAIN_TOPLEVEL) as its parent:
$(grep -a "set_parent" "$WORK/wayland.log")"
kill "$VUSK_PID"
echo "About box on Wayland: ok"
