#!/usr/bin/env bash
# The About box as the window manager sees it: transient for the main window,
# in the modal state, centred over the main window, and wholly inside the
# work area when the main window sits near or past the bottom of the screen.
source "$(dirname "$0")/lib.sh"

start_display
start_vusk

# Work area of the screen: x y width height.
read -r WX WY WW WH < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')
[ -n "${WH:-}" ] || fail "the window manager publishes no work area"

# Client geometry of window $1 on the screen as X Y W H (xdotool's position
# would count the frame twice).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# Opens the About box through the main window's close box and checks how it
# is placed; $1 says where the main window is.
check_about() {
  local where=$1
  close_request "$MAIN"
  ABOUT=$(wait_window "$ABOUT_TITLE") || fail "$where: the About box did not open"
  sleep 0.5
  xprop -id "$ABOUT" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$MAIN")" ||
    fail "$where: the About box is not transient for the main window: $(xprop -id "$ABOUT" WM_TRANSIENT_FOR)"
  xprop -id "$ABOUT" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
    fail "$where: the About box is not in the modal state: $(xprop -id "$ABOUT" _NET_WM_STATE)"
  read -r ax ay aw ah < <(geometry "$ABOUT")
  read -r left right top bottom < <(xprop -id "$ABOUT" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ -n "${bottom:-}" ] || fail "$where: the window manager gave the About box no frame extents"
  if (( ax - left < WX || ay - top < WY || ax + aw + right > WX + WW || ay + ah + bottom > WY + WH )); then
    fail "$where: the About box ($ax,$ay ${aw}x$ah, frame $left $right $top $bottom) is not inside the work area ($WX,$WY ${WW}x$WH)"
  fi
  ABOUT_GEOMETRY="$ax $ay $aw $ah"
  close_request "$ABOUT"
  wait_gone "$ABOUT_TITLE" || fail "$where: the About box did not close"
}

# Centred over the main window where it started.
read -r mx my mw mh < <(geometry "$MAIN")
check_about "main window centred"
read -r ax ay aw ah <<<"$ABOUT_GEOMETRY"
dx=$(( (ax + aw / 2) - (mx + mw / 2) ))
dy=$(( (ay + ah / 2) - (my + mh / 2) ))
(( ${dx#-} <= 10 && ${dy#-} <= 10 )) ||
  fail "the About box is not centred over the main window (off by $dx, $dy)"

# Near the bottom edge, and past it.
for y in $(( WY + WH - mh / 2 )) $(( WY + WH + 40 )); do
  xdotool windowmove "$MAIN" 200 "$y"
  sleep 0.5
  check_about "main window moved to y=$y (now at $(geometry "$MAIN"))"
done

kill "$VUSK_PID"
echo "About box placement: ok"
