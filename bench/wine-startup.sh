#!/bin/sh
# Start-up of vornfltk.exe under Wine against a bare FLTK window built
# the same way (MinGW-w64, static, the same FLTK): the time from starting the
# program to its window being mapped, the median of RUNS alternating starts
# each, and the ratio of the two. Wine's own server and desktop stay up
# between the starts, so neither side pays for them.
# Run with: sh bench/wine-startup.sh WINDOWS_BUILD [RUNS]
set -eu
build=$1 runs=${2:-15}
cd "$(dirname "$0")/.."
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. scripts/private-xvfb.sh
trap 'wineserver -k 2>/dev/null || true; kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_xvfb "$work"
wineboot --init >/dev/null 2>&1
wineserver -w
# Keeps the server and the desktop running from here on.
wine "$build/tests/windows/programs/read_clipboard.exe" >/dev/null 2>&1 || true

now() { date +%s%N; }
start_once() { # EXE TITLE: prints milliseconds to the mapped window
  before=$(now)
  wine "$1" >/dev/null 2>&1 &
  app=$!
  window=$(xdotool search --sync --onlyvisible --name "^$2\$" | head -n 1)
  after=$(now)
  # Wine 10 closes the window on the press; the release then finds none.
  xdotool key --window "$window" alt+F4 2>/dev/null || true
  wait "$app" || true
  echo $(((after - before) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runs"); do
  start_once "$build/vornfltk.exe" "VORN_FLTK for web-safe" >>"$work/program"
  start_once "$build/tests/windows/programs/bare_window.exe" "bare" >>"$work/bare"
done
program=$(median <"$work/program")
bare=$(median <"$work/bare")
echo "start-up under Wine, median of $runs: vornfltk.exe $program ms, bare FLTK window $bare ms," \
  "ratio $(awk -v p="$program" -v b="$bare" 'BEGIN { printf "%.2f", p / b }')"
