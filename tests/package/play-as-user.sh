#!/usr/bin/env bash
# Run as the package test's unprivileged user, from a copy of the tests'
# scripts that the user can read: a private X server, window manager and
# PulseAudio server with a null sink; a one-song list in the user's per-user
# store; /usr/bin/vusk started; Play clicked and the song heard on the sink's
# monitor; Exit clicked.
userhome="$HOME"
source "$(dirname "$0")/../realwindow/lib.sh" /usr/bin/vusk
RATE=44100
SINK=vusk_null
session_start_pulse "$WORK" "$SINK" "$RATE" || fail "the PulseAudio server did not start"
start_display
# The session moved HOME into the private folder; the program's per-user
# store follows XDG_DATA_HOME, so it is pointed back at the user's own.
export XDG_DATA_HOME="$userhome/.local/share"

# A held organ note of three seconds, in a folder whose name has a blank.
mkdir -p "$userhome/曲 集" "$XDG_DATA_HOME/vusk"
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x10\x00\xc0\x13\x00\x90\x3c\x64\x96\x40\x80\x3c\x00\x00\xff\x2f\x00' \
  >"$userhome/曲 集/organ.mid"
printf '%s\r\n' "$userhome/曲 集/organ.mid" >"$XDG_DATA_HOME/vusk/MidiList.txt"
cp "$XDG_DATA_HOME/vusk/MidiList.txt" "$WORK/list.before"

# The installed launcher, from where it is installed.
/usr/bin/vusk >"$WORK/vusk.log" 2>&1 &
VUSK_PID=$!
PIDS+=("$VUSK_PID")
MAIN=$(wait_window "$MAIN_TITLE") || fail "the main window did not appear: $(cat "$WORK/vusk.log")"
base_units "$MAIN" 294 241

parec -d "$SINK.monitor" --raw --format=s16le --rate=$RATE --channels=2 --latency-msec=20 >"$WORK/rec.raw" &
RECORDER=$!
PIDS+=("$RECORDER")
sleep 0.5
click_dlu "$MAIN" 17 214 79 16
sleep 2.5
kill "$RECORDER"
loudest=$(od -An -v -t d2 -w4 "$WORK/rec.raw" | awk -v w=2205 '
  { s += $1 * $1 + $2 * $2; if (++n == w) { r = sqrt(s / (2 * n)); if (r > m) m = r; s = n = 0 } }
  END { printf "%d\n", m }')
[ "$loudest" -gt 300 ] || fail "no sound from the installed program (loudest RMS $loudest): $(cat "$WORK/vusk.log")"
click_dlu "$MAIN" 170 211 50 18
wait_exit "$VUSK_PID" || fail "終了 did not end the program"
cmp -s "$WORK/list.before" "$XDG_DATA_HOME/vusk/MidiList.txt" || fail "Play changed the user's list"
echo "played as $(id -un): loudest RMS $loudest"
