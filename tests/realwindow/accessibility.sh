#!/usr/bin/env bash
# The real program driven as a screen reader drives it: a private session
# bus and the desktop's accessibility bus and registry beside the test's own
# X server and PulseAudio server, then accessibility.py through AT-SPI.
# $2 is the scale the program draws at.
source "$(dirname "$0")/lib.sh"
SCALE="${2:-1}"

# A session bus of the test's own, and the accessibility bus it announces.
start_accessibility() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus" 2>"$WORK/dbus.log" &
  SESSION_PIDS+=("$!")
  for _ in $(seq 100); do
    [ -s "$WORK/bus" ] && break
    sleep 0.1
  done
  [ -s "$WORK/bus" ] || fail "the session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$WORK/bus")"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
  SESSION_PIDS+=("$!")
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the accessibility bus did not start"
}

# One long note, so that a song is still playing while the test looks.
write_song() {
  printf '\x4d\x54\x68\x64\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0\x4d\x54\x72\x6b\x00\x00\x00\x0e\x00\x90\x3c\x40\x83\xe1\x00\x80\x3c\x00\x00\xff\x2f\x00' >"$1"
}

start_display
session_start_pulse "$WORK" vusk_null 44100 || fail "the PulseAudio server did not start"
start_accessibility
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
