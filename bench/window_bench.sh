#!/usr/bin/env bash
# Start-up, idle and playing figures of the real program in a real window:
#   startup_to_first_frame_ms          exec to the main window's first paint,
#                                      with FluidR3_GM as the SoundFont
#   startup_to_first_frame_ms_timgm6mb the same with the small TimGM6mb
#   startup_first_frame_ratio          the first over the second: what the
#                                      large SoundFont costs the first frame
#   first_frame_width_px, first_frame_height_px
#                                      the size the first frame was painted
#                                      at, as the program reports it (a start
#                                      of its own, not timed)
#   list_1m_first_frame_ms             start-up to the first frame with a
#                                      list of a million 60-byte paths
#   list_1m_private_bytes_per_entry    what each entry of it adds to the
#                                      process's own memory (RssAnon, 1 s
#                                      after the first frame, less that of an
#                                      empty list), beyond the path's bytes
#   first_frame_at_window_size         1 when that is the main window's size,
#                                      and the window had no other size from
#                                      its creation to its first frame
#   idle_private_mb, idle_rss_mb       the process's own memory (RssAnon) and
#                                      its resident memory (VmRSS) 3 s after
#                                      start, FluidR3_GM, no Play
#   idle_cpu_percent                   process CPU over 10 s with the window idle
#   idle_cpu_accessible_percent        the same with the accessibility bus up
#                                      (on a session bus, where the program
#                                      also offers its media controls)
#   media_service_on_bus               1 when that instance's media player
#                                      was seen on the session bus
#                                      and a screen reader's client having
#                                      read every object of the window once
#   playing_private_mb, playing_rss_mb the same two while a song of eight GM
#                                      programs and drums plays (FluidR3_GM)
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/vusk-bench-XXXXXX)"
source "$here/scripts/private-session.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  session_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

session_start_display "$work" || { echo "window_bench: no X server could be started" >&2; exit 1; }

mkdir -p "$work/app"
cp "$build/vusk" "$work/app/vusk"

# One settings folder per SoundFont, chosen through XDG_CONFIG_HOME.
for font in FluidR3_GM TimGM6mb; do
  mkdir -p "$work/config-$font/vusk"
  echo "soundfont = /usr/share/sounds/sf2/$font.sf2" >"$work/config-$font/vusk/sound.conf"
done

# A figure of /proc/PID/status in megabytes.
status_mb() { awk -v f="$2:" '$1 == f { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# launch FONT LOG: starts the program with the settings of FONT, its
# standard error into LOG, and waits up to 20 s for its first frame; sets pid,
# and elapsed_us to the time from the start to that frame ("" if none came).
launch() {
  local font=$1 log=$2 start frame
  start=$(date +%s%N)
  (cd "$work/app" && XDG_CONFIG_HOME="$work/config-$font" VUSK_REPORT_FIRST_FRAME=1 \
    exec ./vusk >/dev/null 2>"$log") &
  pid=$!
  for _ in $(seq 400); do grep -q first_frame_size "$log" 2>/dev/null && break; sleep 0.05; done
  frame=$(awk '/first_frame_realtime_ns/ { print $2 }' "$log")
  elapsed_us=""
  if [ -n "$frame" ]; then elapsed_us=$(((frame - start) / 1000)); fi
}

# start_once FONT KEEP: starts the program with FONT and appends the time to
# its first frame, in microseconds, to the array times_FONT; with KEEP=1 the
# instance is left running as $kept_pid.
times_FluidR3_GM=()
times_TimGM6mb=()
start_once() {
  local font=$1 keep=$2
  rm -f "$work/app/MidiList.txt"
  launch "$font" "$work/stderr.$1.$RANDOM"
  if [ "$keep" = 1 ]; then
    kept_pid=$pid
    pids+=("$pid")
  else
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  fi
  [ -n "$elapsed_us" ] && eval "times_$font+=($elapsed_us)"
  return 0
}

# Starts the program once more, reads the size of every state of its main
# window until the first frame is reported, and prints the three size
# figures.
first_frame_size() {
  local log="$work/stderr.size" pid reported seen
  rm -f "$work/app/MidiList.txt"
  (cd "$work/app" && XDG_CONFIG_HOME="$work/config-TimGM6mb" VUSK_REPORT_FIRST_FRAME=1 \
    exec ./vusk >/dev/null 2>"$log") &
  pid=$!
  : >"$work/sizes"
  for _ in $(seq 2000); do
    grep -q first_frame_size "$log" 2>/dev/null && break
    window_size >>"$work/sizes"
  done
  reported=$(awk '/first_frame_size/ { print $2 }' "$log")
  seen=$(sort -u "$work/sizes" | grep -v '^$' || true)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "first_frame_width_px: ${reported%x*} px"
  echo "first_frame_height_px: ${reported#*x} px"
  if [ -n "$reported" ] && [ "$seen" = "$reported" ]; then
    echo "first_frame_at_window_size: 1 flag"
  else
    echo "first_frame_at_window_size: 0 flag"
    echo "window_bench: the main window had the sizes $(echo $seen) before its first frame" >&2
  fi
}

# Starts the program on a list of a million entries of 60 bytes and prints
# the two list figures, against a start on an empty list.
long_list() {
  local empty full
  private_kb() { awk '/^RssAnon:/ { print $2 }' "/proc/$1/status"; }
  for entries in 0 1000000; do
    # As the program keeps its list: CR LF line ends.
    awk -v n=$entries 'BEGIN { for (i = 0; i < n; i++) printf "/home/user/music/collection/album/song_%017d.mid\r\n", i }' \
      >"$work/app/MidiList.txt"
    launch TimGM6mb "$work/stderr.list.$entries"
    sleep 1
    if [ "$entries" = 0 ]; then empty=$(private_kb "$pid"); else full=$(private_kb "$pid"); fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  rm -f "$work/app/MidiList.txt"
  echo "list_1m_first_frame_ms: $((elapsed_us / 1000)) ms"
  awk -v e="$empty" -v f="$full" 'BEGIN { printf "list_1m_private_bytes_per_entry: %.0f bytes\n", (f - e) * 1024 / 1000000 - 60 }'
}

# The main window's size as the X server has it, "WxH"; nothing if it has no
# window yet.
window_size() {
  xwininfo -name "Vusk-MIDI連続繰り返し再生" 2>/dev/null |
    awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print w "x" h }' || true
}

median_ms() {
  [ $# -gt 0 ] || { echo nan; return; }
  printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

first_frame_size
long_list

# Five starts with each SoundFont, taken in turns so that neither gains from
# what the other left in the caches; the last instance stays for the idle
# figures.
for run in 1 2 3 4 5; do
  start_once TimGM6mb 0
  start_once FluidR3_GM $((run == 5 ? 1 : 0))
done
large=$(median_ms "${times_FluidR3_GM[@]}")
small=$(median_ms "${times_TimGM6mb[@]}")
echo "startup_to_first_frame_ms: $large ms"
echo "startup_to_first_frame_ms_timgm6mb: $small ms"
awk -v a="$large" -v b="$small" 'BEGIN { if (b > 0) printf "startup_first_frame_ratio: %.2f ratio\n", a / b; else print "startup_first_frame_ratio: nan ratio" }'

# Idle: memory 3 s after the start, then CPU ticks over ten seconds of an
# untouched window.
idle_pid=$kept_pid
sleep 3
echo "idle_private_mb: $(status_mb "$idle_pid" RssAnon) MB"
echo "idle_rss_mb: $(status_mb "$idle_pid" VmRSS) MB"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(ticks "$idle_pid")
sleep 10
after=$(ticks "$idle_pid")
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "idle_cpu_percent: %.1f %%\n", 100 * t / hz / 10 }'

# Idle with the accessibility bridge: a fresh instance on a session with the
# accessibility bus, whose whole tree a client reads once before the count.
kill "$idle_pid" 2>/dev/null || true
if session_start_accessibility "$work"; then
  (cd "$work/app" && exec ./vusk 2>"$work/stderr.accessible") &
  idle_pid=$!
  pids+=("$idle_pid")
  /usr/bin/python3 - <<'PY' || echo "window_bench: the accessible tree could not be read" >&2
import time
import pyatspi

def walk(obj):
    n = 1
    obj.getState()
    for child in obj:
        n += walk(child)
    return n

for _ in range(200):
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "vusk"]
    if apps and apps[0].childCount and walk(apps[0]) > 10:
        break
    time.sleep(0.1)
else:
    raise SystemExit(1)
PY
  if playerctl -l 2>/dev/null | grep -qx vusk; then
    echo "media_service_on_bus: 1 flag"
  else
    echo "media_service_on_bus: 0 flag"
  fi
  sleep 2
  before=$(ticks "$idle_pid")
  sleep 10
  after=$(ticks "$idle_pid")
  awk -v t=$((after - before)) -v hz="$hz" \
    'BEGIN { printf "idle_cpu_accessible_percent: %.1f %%\n", 100 * t / hz / 10 }'
else
  echo "idle_cpu_accessible_percent: nan %"
fi

kill "$idle_pid"; wait "$idle_pid" 2>/dev/null || true

# Playing: a PulseAudio server with a null sink, a song of eight programs and
# drums that lasts a minute, and a click on Play.
if ! session_start_pulse "$work" vusk_bench 44100; then
  echo "window_bench: no PulseAudio server could be started; no playing figures" >&2
  exit 0
fi
/usr/bin/python3 - "$work/app/eight.mid" <<'PY'
import struct, sys
events = []
for channel, program in enumerate([0, 24, 33, 40, 48, 56, 73, 19]):
    events.append((0, bytes([0xC0 | channel, program])))
for beat in range(120):
    t = beat * 480
    for channel in range(8):
        note = 48 + (beat + channel * 3) % 24
        events.append((t, bytes([0x90 | channel, note, 70])))
        events.append((t + 400, bytes([0x80 | channel, note, 0])))
    events.append((t, bytes([0x99, 36 if beat % 2 == 0 else 38, 100])))
events.sort(key=lambda e: e[0])
track, now = b"", 0
def varlen(n):
    out = [n & 0x7F]
    while n > 127:
        n >>= 7
        out.insert(0, 0x80 | (n & 0x7F))
    return bytes(out)
for t, data in events:
    track += varlen(t - now) + data
    now = t
track += b"\x00\xff\x2f\x00"
with open(sys.argv[1], "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)
PY
echo "$work/app/eight.mid" >"$work/app/MidiList.txt"
(cd "$work/app" && XDG_CONFIG_HOME="$work/config-FluidR3_GM" exec ./vusk >/dev/null 2>"$work/stderr.play") &
play_pid=$!
pids+=("$play_pid")
main=""
for _ in $(seq 200); do
  main=$(xdotool search --onlyvisible --name '^Vusk-MIDI連続繰り返し再生$' 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "window_bench: the main window did not appear" >&2; exit 1; }
sleep 1
# Play sits at dialog units (17, 214) sized 79 x 16 of a 294 x 241 dialog.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $(( (34 + 79) * WIDTH / 294 / 2 )) $(( (428 + 16) * HEIGHT / 241 / 2 )) click 1
sleep 4
echo "playing_private_mb: $(status_mb "$play_pid" RssAnon) MB"
echo "playing_rss_mb: $(status_mb "$play_pid" VmRSS) MB"
