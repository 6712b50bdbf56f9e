#!/usr/bin/env bash
# The desktop's media controls on a session bus of the test's own, as the
# shell, the media keys and playerctl drive them: the player appears on the
# bus, Play makes sound and names its song, Next moves on, Stop silences it
# and Quit ends the program; while the run plays, the desktop portal (a
# stand-in made with python-dbusmock) holds an inhibit request for suspend,
# closed when the run stops.
source "$(dirname "$0")/lib.sh"

RATE=44100
SINK=vusk_null
SPAN=$((RATE / 20))
LOUD=300

session_start_pulse "$WORK" "$SINK" "$RATE" || fail "the PulseAudio server did not start"
start_display
session_start_accessibility "$WORK" || fail "the session bus did not start"

# The portal's stand-in: Inhibit answers with a request object, whose Close
# is recorded.
REQUEST=/org/freedesktop/portal/desktop/request/1_1/vusk
/usr/bin/python3 -m dbusmock --session org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
  org.freedesktop.portal.Inhibit >"$WORK/portal.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do
  gdbus introspect --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop >/dev/null 2>&1 && break
  sleep 0.1
done
mock() {
  gdbus call --session --dest org.freedesktop.portal.Desktop --object-path "$1" \
    --method "org.freedesktop.DBus.Mock.$2" "${@:3}" >/dev/null
}
mock /org/freedesktop/portal/desktop AddMethod org.freedesktop.portal.Inhibit Inhibit 'sua{sv}' o \
  "ret = dbus.ObjectPath('$REQUEST')" || { cat "$WORK/portal.log" >&2; fail "the portal's stand-in did not start"; }
mock /org/freedesktop/portal/desktop AddObject "$REQUEST" org.freedesktop.portal.Request '{}' \
  "[('Close', '', '', '')]"
cat_portal_log() { cat "$WORK/portal.log" >&2; }
calls() {
  gdbus call --session --dest org.freedesktop.portal.Desktop --object-path "$1" \
    --method org.freedesktop.DBus.Mock.GetCalls
}

# Two songs of a held organ note: one on the left, two on the right.
song() {
  local file=$1 pan=$2
  printf "MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x1c\x00\xb0\x0a$pan\x00\xb0\x5b\x00\x00\xb0\x5d\x00\x00\xc0\x13\x00\x90\x3c\x64\x8f\x00\x80\x3c\x00\x00\xff\x2f\x00" >"$file"
}
mkdir -p "$WORK/app"
song "$WORK/app/one.mid" '\x00'
song "$WORK/app/two.mid" '\x7f'
printf '%s\n' "$WORK/app/one.mid" "$WORK/app/two.mid" >"$WORK/app/MidiList.txt"

start_vusk PULSE_SERVER="$PULSE_SERVER" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
for _ in $(seq 100); do
  playerctl -l 2>/dev/null | grep -qx vusk && break
  sleep 0.1
done
playerctl -l 2>/dev/null | grep -qx vusk || fail "the player is not on the bus"
P=(playerctl -p vusk)
[ "$("${P[@]}" status)" = Stopped ] || fail "status before Play: $("${P[@]}" status)"
[ "$(gdbus call --session --dest org.mpris.MediaPlayer2.vusk --object-path /org/mpris/MediaPlayer2 \
  --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 Identity)" = "(<'Vusk'>,)" ] ||
  fail "the player does not say who it is"

wait_for() {
  for _ in $(seq 100); do
    [ "$("${P[@]}" "${@:2}" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
rms_from() {
  od -An -v -t d2 -w4 "$1" | awk -v w="$SPAN" -v c="$2" '
    { s += $c * $c; if (++n == w) { r = sqrt(s / n); if (r > m) m = r; s = n = 0 } } END { printf "%d\n", m }'
}

# One recording from before Play to after Next: song one sounds on the left
# alone (a tenth of it leaks to the right), song two on the right.
parec -d "$SINK.monitor" --raw --format=s16le --rate=$RATE --channels=2 --latency-msec=20 >"$WORK/run.raw" &
REC=$!
PIDS+=("$REC")
for _ in $(seq 100); do
  [ -s "$WORK/run.raw" ] && break
  sleep 0.1
done
"${P[@]}" play
wait_for Playing status || fail "Play did not start a run"
wait_for "file://$WORK/app/one.mid" metadata xesam:url ||
  fail "the metadata do not name song one: $("${P[@]}" metadata)"
[ "$("${P[@]}" metadata xesam:title)" = one.mid ] || fail "title: $("${P[@]}" metadata xesam:title)"
[ "$("${P[@]}" metadata mpris:length)" = 2000000 ] || fail "length: $("${P[@]}" metadata mpris:length)"
calls /org/freedesktop/portal/desktop | grep -q "'Inhibit', \[<''>, <uint32 4>" ||
  fail "no inhibit request for suspend while the run plays: $(calls /org/freedesktop/portal/desktop)"
sleep 1
left=$(rms_from "$WORK/run.raw" 1)
right=$(rms_from "$WORK/run.raw" 2)
[ "$left" -gt "$LOUD" ] && [ "$right" -lt "$LOUD" ] ||
  fail "song one is not heard on the left alone (left $left, right $right)"

"${P[@]}" next
wait_for "file://$WORK/app/two.mid" metadata xesam:url || fail "Next did not move on to song two"
sleep 1.2
kill "$REC"
right=$(rms_from "$WORK/run.raw" 2)
[ "$right" -gt "$LOUD" ] || fail "song two is not heard on the right (RMS $right)"

"${P[@]}" stop
wait_for Stopped status || fail "Stop did not end the run"
for _ in $(seq 50); do
  calls "$REQUEST" | grep -q "'Close'" && break
  sleep 0.1
done
calls "$REQUEST" | grep -q "'Close'" || fail "the inhibit request was not closed at Stop"

# A second window of the program takes the instance name beside the first,
# and says nothing about it.
mkdir -p "$WORK/second"
cp "$VUSK_BIN" "$WORK/second/vusk"
(cd "$WORK/second" && exec env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" ./vusk \
  >"$WORK/second.log" 2>&1) &
SECOND=$!
PIDS+=("$SECOND")
for _ in $(seq 100); do
  playerctl -l 2>/dev/null | grep -qx "vusk.instance$SECOND" && break
  sleep 0.1
done
playerctl -l 2>/dev/null | grep -qx "vusk.instance$SECOND" ||
  fail "the second window is not on the bus as vusk.instance$SECOND: $(playerctl -l 2>&1)"
kill "$SECOND"
wait "$SECOND" 2>/dev/null || true
[ ! -s "$WORK/second.log" ] || fail "the second window said: $(cat "$WORK/second.log")"

gdbus call --session --dest org.mpris.MediaPlayer2.vusk --object-path /org/mpris/MediaPlayer2 \
  --method org.mpris.MediaPlayer2.Quit >/dev/null
wait_exit "$VUSK_PID" || fail "Quit did not end the program"
echo "media controls: ok"
