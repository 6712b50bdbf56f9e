#!/usr/bin/env bash
# Run as the package test's unprivileged user: a private X server, window
# manager and PulseAudio server with a null sink; a one-song list in the
# user's per-user store; /usr/bin/vusk started; Play clicked; the sink's
# monitor recorded until the song is heard; Exit clicked. $1 is a folder
# holding private-session.sh that the user can read.
set -euo pipefail
shared="$1"
source "$shared/private-session.sh"
WORK="$(mktemp -d /tmp/vusk-package-user-XXXXXX)"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  session_stop
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL (as $(id -un)): $*" >&2
  [ -f "$WORK/vusk.log" ] && cat "$WORK/vusk.log" >&2
  exit 1
}
RATE=44100
SINK=vusk_null
userhome="$HOME"
session_start_pulse "$WORK" "$SINK" "$RATE" || fail "the PulseAudio server did not start"
session_start_display "$WORK" || fail "the X server did not start"
# The session moved HOME into the private folder; the program's per-user
# store follows XDG_DATA_HOME, so it is pointed back at the user's own.
export XDG_DATA_HOME="$userhome/.local/share"

# A held organ note of three seconds, in a folder whose name has a blank.
mkdir -p "$userhome/曲 集" "$XDG_DATA_HOME/vusk"
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x10\x00\xc0\x13\x00\x90\x3c\x64\x96\x40\x80\x3c\x00\x00\xff\x2f\x00' \
  >"$userhome/曲 集/organ.mid"
printf '%s\r\n' "$userhome/曲 集/organ.mid" >"$XDG_DATA_HOME/vusk/MidiList.txt"
cp "$XDG_DATA_HOME/vusk/MidiList.txt" "$WORK/list.before"

/usr/bin/vusk >"$WORK/vusk.log" 2>&1 &
PIDS+=("$!")
VUSK_PID=$!
main=""
for _ in $(seq 200); do
  main=$(xdotool search --onlyvisible --name "^Vusk-MIDI連続繰り返し再生\$" 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main")"
# Dialog units of the 294 x 241 template, as the window is drawn.
bx=$(((WIDTH * 4 + 147) / 294))
by=$(((HEIGHT * 8 + 120) / 241))
click() { xdotool mousemove --window "$main" $(((2 * $1 + $3) * bx / 8)) $(((2 * $2 + $4) * by / 16)) click 1; }

parec -d "$SINK.monitor" --raw --format=s16le --rate=$RATE --channels=2 --latency-msec=20 >"$WORK/rec.raw" &
PIDS+=("$!")
RECORDER=$!
sleep 0.5
click 17 214 79 16
sleep 2.5
kill "$RECORDER"
import -window "$main" "$WORK/playing.png" 2>/dev/null || true
loudest=$(od -An -v -t d2 -w4 "$WORK/rec.raw" | awk -v w=2205 '
  { s += $1 * $1 + $2 * $2; if (++n == w) { r = sqrt(s / (2 * n)); if (r > m) m = r; s = n = 0 } }
  END { printf "%d\n", m }')
[ "$loudest" -gt 300 ] || fail "no sound from the installed program (loudest RMS $loudest)"
click 170 211 50 18
for _ in $(seq 100); do
  kill -0 "$VUSK_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$VUSK_PID" 2>/dev/null && fail "終了 did not end the program"
cmp -s "$WORK/list.before" "$XDG_DATA_HOME/vusk/MidiList.txt" || fail "Play changed the user's list"
echo "played as $(id -un): loudest RMS $loudest"
