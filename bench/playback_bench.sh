#!/usr/bin/env bash
# Playback through real audio output: starts a PulseAudio server of its own
# with a null sink, runs sequencer_measure on it and playback_measure (the
# whole program) against the sink's monitor (the figures are described in
# their sources). Where no
# server can be started, the figures come from the program rendering on a
# clock of the bench's own, and standard error says so.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
case "$build" in
  /*) ;;
  *) build="$here/$build" ;;
esac
measure="$build/bench/playback_measure"
sequencer="$build/bench/sequencer_measure"
for binary in "$measure" "$sequencer"; do
  [ -x "$binary" ] || { echo "playback_bench: $binary is not built" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vusk-bench-pulse-XXXXXX)"
source "$here/scripts/private-session.sh"
cleanup() {
  session_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The figures are of Debian's default General MIDI SoundFont, FluidR3_GM,
# whatever the machine's settings choose.
mkdir -p "$work/config/vusk"
echo "soundfont = /usr/share/sounds/sf2/FluidR3_GM.sf2" >"$work/config/vusk/sound.conf"
export VUSK_BENCH_SOUNDFONT=/usr/share/sounds/sf2/FluidR3_GM.sf2
export XDG_CONFIG_HOME="$work/config"

# FluidSynth names the driver it opens on every song; that is not a figure.
run_measure() {
  "$measure" "$@" 2> >(grep -v '^fluidsynth: Using' >&2)
}

start_pulse() {
  command -v parec >/dev/null && session_start_pulse "$work" vusk_bench 44100
}

if start_pulse; then
  "$sequencer" 2> >(grep -v '^fluidsynth: Using' >&2)
  run_measure --monitor vusk_bench.monitor
else
  echo "playback_bench: no PulseAudio server could be started; the figures below are offline" >&2
  [ -s "$work/pulse.log" ] && tail -3 "$work/pulse.log" >&2
  unset PULSE_SERVER
  "$sequencer"
  run_measure
fi
