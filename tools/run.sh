#!/usr/bin/env bash
# Runs the program. With a display it simply starts there. Without one it starts Xvfb with
# two 1920 × 1080 monitors side by side and a window manager, runs the program on it, saves a
# screenshot of each monitor next to the build and keeps running until interrupted.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
program=$(realpath "$1")
build_dir=$(dirname "$(dirname "$program")")

# The engine's settings for a machine without a GPU; its sandbox cannot start as root.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
export QT_QUICK_BACKEND="${QT_QUICK_BACKEND:-software}"
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

# The monitors: width/mm x height/mm + position, about 96 dpi.
monitor_a="1920/508x1080/286+0+0"
monitor_b="1920/508x1080/286+1920+0"
crop_a="1920x1080+0+0"
crop_b="1920x1080+1920+0"
settle_seconds=6

work=$(mktemp -d)
pids=()
cleanup() {
  trap - EXIT INT TERM HUP
  # Newest first: the program (asked to close, so that its storage is written), then the
  # window manager, then the X server.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "${pids[i]}" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Xvfb picks a free display number and writes it to file descriptor 3. The server and the
# window manager get sessions of their own so that Ctrl+C reaches only the program; they
# are ended after it, by the cleanup.
setsid Xvfb -displayfd 3 -screen 0 3840x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# Without -noreset above, these monitors would vanish when the last client leaves.
xrandr --setmonitor '*A' "$monitor_a" screen >/dev/null
xrandr --setmonitor B "$monitor_b" none >/dev/null

setsid openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

echo "Running $program on display $DISPLAY (monitors A and B, 1920 × 1080 each)"
"$program" &
program_pid=$!
pids+=("$program_pid")

sleep "$settle_seconds"
if ! kill -0 "$program_pid" 2>/dev/null; then
  status=0
  wait "$program_pid" || status=$?
  echo "The program ended early with exit code $status" >&2
  exit 1
fi
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "$crop_a" +repage "$build_dir/screenshot-monitor-A.png"
convert "$work/screen.png" -crop "$crop_b" +repage "$build_dir/screenshot-monitor-B.png"
echo "Screenshots: $build_dir/screenshot-monitor-A.png $build_dir/screenshot-monitor-B.png"
echo "Running until interrupted (Ctrl+C)"

status=0
wait "$program_pid" || status=$?
echo "The program ended with exit code $status"
exit "$status"
