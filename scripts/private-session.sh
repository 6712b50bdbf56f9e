# Private desktop services for the real-window tests and the benchmarks, each
# living in a folder of the caller's and touching nothing of the machine's:
# an X server with a small window manager, a PulseAudio server with a null
# sink, and a session bus with the accessibility bus screen readers use.
# Source this file; every process started is recorded in SESSION_PIDS, and
# session_stop ends them all.

SESSION_PIDS=()

session_stop() {
  for pid in "${SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  SESSION_PIDS=()
}

# session_start_display DIR: Xvfb on a free display (exported as DISPLAY)
# and openbox, ready when this returns 0.
session_start_display() {
  local dir=$1
  # -noreset: by default the server resets when its last client leaves, and
  # the first client is often the readiness probe below, before openbox has
  # connected; a connection that arrives during the reset is dropped.
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$dir/display" 2>"$dir/xvfb.log" &
  SESSION_PIDS+=("$!")
  for _ in $(seq 300); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || return 1
  export DISPLAY=":$(head -1 "$dir/display")"
  # No session bus unless one is started here: a program's accessibility
  # bridge would otherwise start one of its own through the X server, which
  # outlives the caller.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  SESSION_PIDS+=("$!")
  # The window manager is up once it owns the root window's check property;
  # on a loaded machine that can take many seconds.
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  return 1
}

# session_start_pulse DIR SINK RATE: a PulseAudio server reached only through
# its own socket (exported as PULSE_SERVER), with the null sink SINK, and no
# session bus or display; as root or as a user. Its log is DIR/pulse.log.
session_start_pulse() {
  local dir=$1 sink=$2 rate=$3
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null || return 1
  mkdir -p "$dir/pulse" "$dir/home" "$dir/xdg"
  chmod 700 "$dir/xdg"
  echo "autospawn = no" >"$dir/pulse/client.conf"
  export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/xdg" PULSE_RUNTIME_PATH="$dir/pulse"
  export PULSE_STATE_PATH="$dir/pulse" PULSE_CLIENTCONFIG="$dir/pulse/client.conf"
  export PULSE_SERVER="unix:$dir/pulse/native"
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --system=false --disable-shm=yes \
    --load="module-null-sink sink_name=$sink rate=$rate channels=2" \
    --load="module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" \
    >"$dir/pulse.log" 2>&1 &
  SESSION_PIDS+=("$!")
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "${SESSION_PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# session_start_accessibility DIR: a session bus (exported as
# DBUS_SESSION_BUS_ADDRESS) and the accessibility bus it announces, whose
# registry starts when the first client asks for it; ready when this returns 0.
session_start_accessibility() {
  local dir=$1
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" 2>"$dir/dbus.log" &
  SESSION_PIDS+=("$!")
  for _ in $(seq 100); do
    [ -s "$dir/bus" ] && break
    sleep 0.1
  done
  [ -s "$dir/bus" ] || return 1
  export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$dir/bus")"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/at-spi.log" 2>&1 &
  SESSION_PIDS+=("$!")
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
