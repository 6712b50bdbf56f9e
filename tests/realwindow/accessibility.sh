#!/usr/bin/env bash
# The real program driven as a screen reader drives it: a private session
# bus and the desktop's accessibility bus and registry beside the test's own
# X server and PulseAudio server, then accessibility.py through AT-SPI.
# $2 is the scale the program draws at.
source "$(dirname "$0")/lib.sh"
SCALE="${2:-1}"

# One long note, so that a song is still playing while the test looks.
write_song() {
  local header='\x4d\x54\x68\x64\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0'
  local track='\x4d\x54\x72\x6b\x00\x00\x00\x0e\x00\x90\x3c\x40\x83\xe1\x00\x80\x3c\x00\x00\xff\x2f\x00'
  printf "$header$track" >"$1"
}

start_display
session_start_pulse "$WORK" vusk_null 44100 || fail "the PulseAudio server did not start"
session_start_accessibility "$WORK" || fail "the accessibility bus did not start"
mkdir -p "$WORK/app"
write_song "$WORK/app/one.mid"
write_song "$WORK/app/two.mid"
printf '%s\r\n%s\r\n' "$WORK/app/one.mid" "$WORK/app/two.mid" >"$WORK/app/MidiList.txt"
start_vusk GDK_SCALE="$SCALE"

/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$SCALE" "$WORK/app" || {
  cat "$WORK/vusk.log" >&2
  fail "the program is not usable through AT-SPI at scale $SCALE"
}
wait_exit "$VUSK_PID" || fail "終了's click did not end the program"
