#!/bin/sh
# Measures the program with a large paste under a private Xvfb: the time from
# a click on Convert until another program (xclip) has read the whole result,
# the time of a second read alone, and the program's peak memory. Usage: scripts/large-paste-figures.sh [MB]
# (50 unless told). Needs the build (make build), Xvfb, xdotool and xclip.
set -eu
cd "$(dirname "$0")/.."
exe=$(pwd)/${EXE:-build/vornfltk}
mb=${1:-50}
work=$(mktemp -d)
. scripts/private-xvfb.sh
server=""
trap '[ -z "$server" ] || kill $server 2>/dev/null; rm -rf "$work"' EXIT
start_private_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }
python3 -c "
import sys
line = 'if (a < b && c > d) x = y / 2; // note\n'
n = $mb * 1000 * 1000
sys.stdout.write((line * (n // len(line) + 1))[:n])" >"$work/code"
xclip -i -selection clipboard "$work/code"

/usr/bin/time -f '%M' -o "$work/peak" "$exe" &
app=$!
win=$(xdotool search --sync --class VORNFLTK | head -n 1)
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 150 200 click 1
xdotool key ctrl+v
# Nothing outside the program tells when a paste has arrived: give it time.
sleep "${PASTE_WAIT:-20}"

# A one-byte clipboard owner, so that the result's arrival shows.
printf - | xclip -i -selection clipboard
start=$(now)
xdotool mousemove --window "$win" 45 15 click 1
while xclip -o -selection clipboard >"$work/result" && [ "$(head -c 1 "$work/result")" = - ]; do
  sleep 0.01
done
echo "Convert until xclip has the whole result: $(since "$start") s"
echo "result: $(wc -c <"$work/result") bytes"
start=$(now)
xclip -o -selection clipboard >/dev/null
echo "second read of the result alone: $(since "$start") s"

scripts/close-window.py "$win"
wait "$app" || true
echo "peak memory of the program: $(( $(cat "$work/peak") / 1024 )) MiB"
