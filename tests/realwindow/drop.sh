#!/usr/bin/env bash
# A real drag of files from another GTK program onto the program's list,
# under Xvfb: the dropped songs are added at the end of the list and of the
# list file, a folder's songs in name order.
source "$(dirname "$0")/lib.sh"

start_display
mkdir -p "$WORK/app" "$WORK/songs/folder"
song() {
  printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x10\x00\xc0\x13\x00\x90\x3c\x64\x83\x60\x80\x3c\x00\x00\xff\x2f\x00' >"$1"
}
song "$WORK/songs/one.mid"
song "$WORK/songs/folder/b.mid"
song "$WORK/songs/folder/a.mid"
echo "not a song" >"$WORK/songs/folder/notes.txt"
printf '%s\r\n' "$WORK/songs/one.mid" >"$WORK/app/MidiList.txt"

start_vusk
base_units "$MAIN" 294 241
/usr/bin/python3 "$(dirname "$0")/dragsource.py" "$WORK/songs/folder" "$WORK/songs/one.mid" \
  >"$WORK/source.log" 2>&1 &
PIDS+=("$!")
SOURCE=$(wait_window "drag source") || fail "the drag source did not appear"
sleep 0.5

# Press on the source, move in steps onto the list, release.
eval "$(xdotool getwindowgeometry --shell "$SOURCE")"
sx=$((X + 60))
sy=$((Y + 60))
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
tx=$((X + (2 * 7 + 280) * BX / 8))
ty=$((Y + (2 * 51 + 138) * BY / 16))
xdotool mousemove "$sx" "$sy" mousedown 1
for i in $(seq 1 20); do
  xdotool mousemove $((sx + (tx - sx) * i / 20)) $((sy + (ty - sy) * i / 20))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1

want="$(printf '%s\r\n' "$WORK/songs/one.mid" "$WORK/songs/folder/a.mid" "$WORK/songs/folder/b.mid" "$WORK/songs/one.mid")"
for _ in $(seq 50); do
  [ "$(cat "$WORK/app/MidiList.txt")" = "$want" ] && break
  sleep 0.1
done
[ "$(cat "$WORK/app/MidiList.txt")" = "$want" ] || {
  shot "$MAIN" /tmp/vusk-realwindow-failure.png
  fail "the drop did not add the songs: $(cat -A "$WORK/app/MidiList.txt")"
}
shot "$MAIN" "$WORK/dropped.png"
close_request "$SOURCE"
click_dlu "$MAIN" 170 211 50 18
wait_exit "$VUSK_PID" || fail "終了 did not end the program"
echo "drop: ok"
